#!/usr/bin/env python3
"""Clicks that last no time at all, as touchpad taps, remote desktops and `xdotool
click` send them: press and release at the same instant. A click on the logo opens the
maker's page, every time; a click on the ask button asks.

    click_test.py <path of the program> [--shots <folder>]
"""

import argparse
import os
import sys
import time

from pellvikdrive.desktop import Scenario, check
from game_test import Game, SWEDISH_WORLD

LOGO = (115, 115)
ASK_BUTTON = (377, 250)
TAPS = 5


def tap(desktop, game, frame_point):
    x, y = frame_point
    desktop.move_window_pointer(x, game.menu + y)
    time.sleep(0.1)
    desktop.run(["xdotool", "click", "1"])


def main(program, shots):
    run = Scenario()
    with run as desktop:
        desktop.start_program(program)
        game = Game(desktop)
        game.wait_for_text(160, 283, "Tryck Enter")
        for count in range(1, TAPS + 1):
            tap(desktop, game, LOGO)
            deadline = time.monotonic() + 5
            while len(desktop.opened_urls()) < count:
                check(time.monotonic() < deadline, f"tap {count} on the logo opened no page")
                time.sleep(0.05)
            time.sleep(0.3)
            check(len(desktop.opened_urls()) == count,
                  f"{count} taps on the logo opened {len(desktop.opened_urls())} pages")
        print(f"{TAPS} taps on the logo opened {TAPS} pages")

        desktop.move_window_pointer(300, game.menu + 150)
        desktop.key("Return")
        game.expect_line(5, 205, SWEDISH_WORLD, "the question screen")
        desktop.key("j")
        game.expect_line(8, 243, "j", "the typed question")
        tap(desktop, game, ASK_BUTTON)
        shot, answer = game.wait_for_answer()
        if shots:
            os.makedirs(shots, exist_ok=True)
            game.save(os.path.join(shots, "tapped-answer.png"))
        print(f"a tap on the ask button asked: the answer is {answer}")
    return run.code


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--shots", help="folder for a screenshot of the answer")
    args = parser.parse_args()
    sys.exit(main(args.program, args.shots))
