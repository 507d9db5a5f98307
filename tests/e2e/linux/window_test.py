#!/usr/bin/env python3
"""The main window as a user meets it: title, client size, the push buttons, the menu by
keyboard, full screen on the maximise request and back, and closing the window.

    window_test.py <path of the program>
"""

import shutil
import sys
import time

from pellvikdrive.desktop import Failure, Scenario, check

CLIENT_WIDTH = 537   # the 400-pixel frame and the 137-pixel button bar
CLIENT_HEIGHT = 320
BLACK = (0, 0, 0)
SEND_DIALOG = "^Skicka Pellvik till en vän$"


def wait_for_window(desktop, pattern, timeout=5.0):
    deadline = time.monotonic() + timeout
    while True:
        found = desktop.windows_named(pattern)
        if found:
            return found[0]
        check(time.monotonic() < deadline, f"no window {pattern!r} appeared")
        time.sleep(0.05)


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
    run = Scenario()
    with run as desktop:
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
        # The blank third button (from y 89, 261 high) runs on to the window's bottom edge.
        check(shot.pixel(x + 470, y + h - 1) != BLACK, "the third button ends inside the window")

        # The column of buttons: (402, 2) 135 x 38, (402, 40) 135 x 49, (402, 89) 135 x 261.
        # The first opens the maker's web site in the desktop's browser.
        expect_command(desktop, 40009, "the first button",
                       lambda: desktop.click_window(470, menu + 20))
        deadline = time.monotonic() + 5
        while not desktop.opened_urls():
            check(time.monotonic() < deadline, "no web page was opened")
            time.sleep(0.05)
        url = desktop.opened_urls()[0]
        check(url.startswith("http://www.kelvaros.example"), f"the browser got {url!r}")
        # The second opens the send-game dialog; Escape closes it again.
        expect_command(desktop, 40031, "the second button",
                       lambda: desktop.click_window(470, menu + 64))
        dialog = wait_for_window(desktop, SEND_DIALOG)
        desktop.run(["xdotool", "windowactivate", "--sync", dialog], check_result=False)
        desktop.key("Escape")
        deadline = time.monotonic() + 5
        while desktop.windows_named(SEND_DIALOG):
            check(time.monotonic() < deadline, "Escape did not close the send-game dialog")
            time.sleep(0.05)
        desktop.focus()
        # The blank filler issues nothing.
        expect_command(desktop, 0, "the blank button",
                       lambda: desktop.click_window(470, menu + 200))
        print(f"buttons post 40009 (the browser opened {url}), 40031 (the send-game dialog)"
              " and 0")

        # The buttons never keep the keyboard: Return after a click reaches the window,
        # and the menu opens from the keyboard as usual.
        expect_command(desktop, 40036, "the language menu's second item",
                       lambda: desktop.key("F10", "Right", "Right", "Down", "Down", "Return"))
        expect_command(desktop, 40001, "the game menu's first item",
                       lambda: desktop.key("F10", "Down", "Return"))
        print("menu items post their command ids")

        if desktop.window_manager and shutil.which("wmctrl"):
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
            expect_command(desktop, 0, "the blank button after full screen",
                           lambda: desktop.click_window(470, menu + 200))
            print("F11 leaves full screen; the buttons are back in place")

            # Another window taking over ends full screen: here the send-game dialog,
            # opened from the button beside the centred frame.
            desktop.key("F11")
            deadline = time.monotonic() + 5
            while desktop.geometry()[2:] != (1024, 768):
                check(time.monotonic() < deadline, "F11 did not go full screen")
                time.sleep(0.05)
            time.sleep(0.3)
            expect_command(desktop, 40031, "the second button in full screen",
                           lambda: desktop.click_window(fx + 470, fy + 64))
            # The menu chose Danish above, so the dialog's title is not the Swedish one.
            deadline = time.monotonic() + 5
            while not desktop.other_windows():
                check(time.monotonic() < deadline, "no send-game dialog in full screen")
                time.sleep(0.05)
            dialog = desktop.other_windows()[0]
            deadline = time.monotonic() + 5
            while desktop.geometry()[2] != CLIENT_WIDTH:
                check(time.monotonic() < deadline, "full screen stayed under the dialog")
                time.sleep(0.05)
            desktop.run(["xdotool", "windowactivate", "--sync", dialog], check_result=False)
            desktop.key("Escape")
            deadline = time.monotonic() + 5
            while desktop.other_windows():
                check(time.monotonic() < deadline, "Escape did not close the dialog")
                time.sleep(0.05)
            desktop.focus()
            print("full screen ends when another window becomes active")

            desktop.run(["wmctrl", "-i", "-c", desktop.window])
            code = desktop.wait_for_exit()
            check(code == 0, f"exit code {code} after closing the window")
            print("closing the window ends the program")
        else:
            print("no openbox and wmctrl: full screen and closing not tried")
    return run.code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
