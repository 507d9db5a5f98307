#!/usr/bin/env python3
"""The main window as a user meets it: title, client size, the push buttons, the menu by
keyboard, full screen on the maximise request and back, and closing the window.

    window_test.py <path of the program>
"""

import sys
import time

from desktop import Desktop, Failure, check

CLIENT_WIDTH = 537   # the 400-pixel frame and the 137-pixel button bar
CLIENT_HEIGHT = 320
BLACK = (0, 0, 0)


def menu_bar_height(desktop, shot):
    """Rows above the client area: at the window's right edge the client area starts
    with two black rows (the first button begins 2 pixels down)."""
    x, y, w, h = desktop.geometry()
    for row in range(0, h):
        if shot.pixel(x + w - 1, y + row) == BLACK:
            return row
    raise Failure("no black row under the menu bar")


def expect_command(desktop, command, what, action):
    """Carries out `action` and waits for it to post `command` once more."""
    line = f"command {command}\n"
    before = desktop.log().count(line)
    action()
    deadline = time.monotonic() + 5
    while desktop.log().count(line) == before:
        check(time.monotonic() < deadline,
              f"{what} did not post command {command}; log:\n{desktop.log()}")
        time.sleep(0.05)


def main(program):
    desktop = Desktop()
    try:
        desktop.start_program(program)
        desktop.find_window()
        desktop.focus()
        time.sleep(0.5)
        check(desktop.window_name() == "Fråga Pellvik", f"title is {desktop.window_name()!r}")

        x, y, w, h = desktop.geometry()
        shot = desktop.screenshot()
        menu = menu_bar_height(desktop, shot)
        check(w == CLIENT_WIDTH, f"window width {w}, expected {CLIENT_WIDTH}")
        check(h - menu == CLIENT_HEIGHT, f"client height {h - menu}, expected {CLIENT_HEIGHT}")
        print(f"client area {w} x {h - menu} below a {menu}-pixel menu bar")

        # The column of buttons: (402, 2) 135 x 38, (402, 40) 135 x 49, (402, 89) 135 x 261.
        for client_y, command in ((20, 40009), (64, 40031), (200, 0)):
            expect_command(desktop, command, f"the button at y {client_y}",
                           lambda: desktop.click_window(470, menu + client_y))
        print("buttons post 40009, 40031 and 0")

        # The buttons never keep the keyboard: Return after a click reaches the window,
        # and the menu opens from the keyboard as usual.
        expect_command(desktop, 40036, "the language menu's second item",
                       lambda: desktop.key("F10", "Right", "Right", "Down", "Down", "Return"))
        expect_command(desktop, 40001, "the game menu's first item",
                       lambda: desktop.key("F10", "Down", "Return"))
        print("menu items post their command ids")

        if desktop.window_manager:
            desktop.run(["wmctrl", "-i", "-r", desktop.window, "-b",
                         "add,maximized_vert,maximized_horz"])
            deadline = time.monotonic() + 5
            while desktop.geometry()[2:] != (1024, 768):
                check(time.monotonic() < deadline,
                      f"maximise did not go full screen: {desktop.geometry()}")
                time.sleep(0.05)
            time.sleep(0.3)
            shot = desktop.screenshot()
            # The frame and the bar are centred in the client area below the menu bar.
            fx = (1024 - CLIENT_WIDTH) // 2
            fy = menu + (768 - menu - CLIENT_HEIGHT) // 2
            check(shot.pixel(fx - 1, fy + 100) == BLACK, "no black left of the centred frame")
            check(shot.pixel(fx + 200, fy - 1) == BLACK, "no black above the centred frame")
            check(shot.pixel(fx + 402 + 60, fy + 1) == BLACK, "the bar did not move along")
            check(shot.pixel(fx + 402 + 60, fy + 20) != BLACK, "no button beside the frame")
            print("maximise shows the frame centred in full screen, buttons moved along")
            # The desktop's full-screen key is the second request.
            desktop.key("F11")
            deadline = time.monotonic() + 5
            while desktop.geometry()[2] != CLIENT_WIDTH:
                check(time.monotonic() < deadline, "F11 did not leave full screen")
                time.sleep(0.05)
            time.sleep(0.3)
            expect_command(desktop, 40009, "the first button after full screen",
                           lambda: desktop.click_window(470, menu + 20))
            print("F11 leaves full screen; the buttons are back in place")

            desktop.run(["wmctrl", "-i", "-c", desktop.window])
            code = desktop.wait_for_exit()
            check(code == 0, f"exit code {code} after closing the window")
            print("closing the window ends the program")
        else:
            print("no window manager: full screen and closing not tried")
        print("1 passed, 0 failed")
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}")
        print("0 passed, 1 failed")
        return 1
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
