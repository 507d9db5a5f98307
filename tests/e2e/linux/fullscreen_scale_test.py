#!/usr/bin/env python3
"""Full screen on a screen with room for twice the window: the frame and the buttons at
twice their size (each frame pixel a 2 x 2 block), centred on black, and clicks on the
enlarged frame and buttons land where they are seen.

    fullscreen_scale_test.py <path of the program> [<screenshot.png>]
"""

import shutil
import sys
import time

from pellvikdrive.desktop import Scenario, check
from window_test import BLACK, CLIENT_HEIGHT, CLIENT_WIDTH, expect_command, menu_bar_height

SCREEN = (1280, 800)
SCALE = 2  # 2 x 537 = 1074 fits 1280 across, 2 x 320 = 640 fits below the menu bar
FRAME_WIDTH = 400


def main(program, picture=None):
    if not shutil.which("openbox") or not shutil.which("wmctrl"):
        print("SKIPPED: full screen needs openbox and wmctrl")
        return 77
    run = Scenario(on_failure=lambda desktop: print(desktop.log()), screen="%dx%d" % SCREEN)
    with run as desktop:
        desktop.start_program(program)
        desktop.find_window()
        desktop.focus()
        time.sleep(0.5)
        menu = menu_bar_height(desktop, desktop.screenshot())
        desktop.run(["wmctrl", "-i", "-r", desktop.window, "-b", "add,maximized_vert,maximized_horz"])
        deadline = time.monotonic() + 5
        while desktop.geometry()[2:] != SCREEN:
            check(time.monotonic() < deadline, f"maximise did not go full screen: {desktop.geometry()}")
            time.sleep(0.05)
        time.sleep(0.5)
        shot = desktop.screenshot(picture)

        fx = (SCREEN[0] - SCALE * CLIENT_WIDTH) // 2
        fy = menu + (SCREEN[1] - menu - SCALE * CLIENT_HEIGHT) // 2
        check(shot.pixel(fx - 1, fy + 100) == BLACK, "no black left of the enlarged frame")
        check(shot.pixel(fx + 100, fy - 1) == BLACK, "no black above the enlarged frame")
        check(shot.pixel(fx + SCALE * FRAME_WIDTH - 1, fy + SCALE * CLIENT_HEIGHT) == BLACK,
              "no black below the enlarged frame")
        # The intro screen's frame is not all one colour, and every 2 x 2 block of it is.
        blocks = set()
        for y in range(fy, fy + SCALE * CLIENT_HEIGHT, SCALE * 4):
            for x in range(fx, fx + SCALE * FRAME_WIDTH, SCALE * 4):
                colour = shot.pixel(x, y)
                blocks.add(colour)
                for dx, dy in ((1, 0), (0, 1), (1, 1)):
                    check(shot.pixel(x + dx, y + dy) == colour,
                          f"frame pixel block at ({x}, {y}) is not one colour")
        check(len(blocks) > 3, f"the enlarged frame shows only {sorted(blocks)}")
        # The buttons stand beside the frame at twice their size: the first from y 4 to
        # 80, the second from 80 to 178, 270 wide.
        check(shot.pixel(fx + SCALE * 402 + 100, fy + 1) == BLACK, "the column's top gap is not twice as tall")
        check(shot.pixel(fx + SCALE * 402 + 100, fy + SCALE * 20) != BLACK, "no first button at twice its size")
        print(f"full screen {SCREEN[0]} x {SCREEN[1]}: frame and buttons at {SCALE}x from ({fx}, {fy})")

        # A click on the second button where it is drawn now.
        x0, y0 = desktop.geometry()[:2]
        expect_command(desktop, 40031, "the enlarged second button",
                       lambda: desktop.click_window(fx - x0 + SCALE * 470, fy - y0 + SCALE * 64))
        deadline = time.monotonic() + 5
        while not desktop.other_windows():
            check(time.monotonic() < deadline, "no send-game dialog from the enlarged button")
            time.sleep(0.05)
        desktop.run(["xdotool", "windowactivate", "--sync", desktop.other_windows()[0]], check_result=False)
        desktop.key("Escape")
        deadline = time.monotonic() + 5
        while desktop.other_windows():
            check(time.monotonic() < deadline, "Escape did not close the dialog")
            time.sleep(0.05)
        print("the enlarged second button posts its command")

        # The dialog ended full screen; back into it, and a click on the logo (frame
        # pixels 27..203 x 44..186) reaches the game as a click on the logo.
        desktop.focus()
        desktop.key("F11")
        deadline = time.monotonic() + 5
        while desktop.geometry()[2:] != SCREEN:
            check(time.monotonic() < deadline, "F11 did not go full screen again")
            time.sleep(0.05)
        time.sleep(0.5)
        desktop.click_window(fx - x0 + SCALE * 115, fy - y0 + SCALE * 115)
        deadline = time.monotonic() + 5
        while not desktop.opened_urls():
            check(time.monotonic() < deadline, "a click on the enlarged logo opened no page")
            time.sleep(0.05)
        print(f"a click on the enlarged logo opened {desktop.opened_urls()[0]}")
    return run.code


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
