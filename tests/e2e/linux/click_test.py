#!/usr/bin/env python3
"""Clicks that last no time at all, as touchpad taps, remote desktops and `xdotool
click` send them: press and release at the same instant. A click on the logo opens the
maker's page, every time; a click on the ask button asks. A button released and pressed
again at once (between two game steps) is two clicks. And a click needs no motion
before it: with the pointer resting on the ask button, F1 and Enter bring a new
question screen, and a click there, with no move, asks. Last, Enter pressed in the
send-game dialog belongs to the dialog: the question typed before it is not asked.
Ctrl+V and Shift+Insert paste the clipboard's text, what the question takes of it.

    click_test.py <path of the program> [--shots <folder>]
"""

import argparse
import os
import sys
import time

from desktop import Scenario, check
from game_test import Game, SWEDISH_WORLD
from window_test import wait_for_window

SEND_DIALOG = "^Skicka Pellvik till en vän$"
SENT_BOX = "^Spelet är nu skickat$"
# Holds the clipboard (its first argument) until killed, as a program one copied from.
CLIPBOARD_OWNER = """
import sys, gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
Gtk.Clipboard.get_default(__import__("gi.repository.Gdk").repository.Gdk.Display.get_default()).set_text(sys.argv[1], -1)
Gtk.main()
"""
PASTED = "Hej då § ~ kalle"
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

        # Held, then released and pressed again within a few milliseconds, then released.
        desktop.run(["xdotool", "mousedown", "1", "sleep", "0.2", "mouseup", "1", "mousedown", "1",
                     "sleep", "0.2", "mouseup", "1"])
        deadline = time.monotonic() + 5
        while len(desktop.opened_urls()) < TAPS + 2:
            check(time.monotonic() < deadline,
                  f"a release and press between two steps opened {len(desktop.opened_urls()) - TAPS} pages, not 2")
            time.sleep(0.05)
        print("a release and a press between two steps were two clicks")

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

        # The pointer stays where it is from here on.
        desktop.key("F1")
        game.wait_for_text(160, 283, "Tryck Enter")
        desktop.key("Return")
        game.expect_line(5, 205, SWEDISH_WORLD, "the question screen after F1 and Enter")
        desktop.key("k")
        game.expect_line(8, 243, "k", "the typed question")
        desktop.run(["xdotool", "click", "1"])
        shot, answer = game.wait_for_answer()
        print(f"a click with no motion after F1 and Enter asked: the answer is {answer}")

        desktop._spawn(["/usr/bin/python3", "-c", CLIPBOARD_OWNER, PASTED])
        time.sleep(1.0)
        for keys in ("ctrl+v", "shift+Insert"):
            desktop.key("F1")
            game.wait_for_text(160, 283, "Tryck Enter")
            time.sleep(0.3)
            desktop.key("Return")
            game.expect_line(5, 205, SWEDISH_WORLD, "the question screen before pasting")
            desktop.key(keys)
            game.expect_line(8, 243, "Hej då  ~ kalle", f"the text pasted with {keys}")
        print("Ctrl+V and Shift+Insert pasted the clipboard's text")

        desktop.key("F1")
        game.wait_for_text(160, 283, "Tryck Enter")
        time.sleep(0.3)
        desktop.key("Return")
        game.expect_line(5, 205, SWEDISH_WORLD, "the question screen before the dialog")
        desktop.key("q")
        game.expect_line(8, 243, "q", "the question typed before the dialog")
        desktop.click_window(470, game.menu + 64)  # the send-game button
        dialog = wait_for_window(desktop, SEND_DIALOG)
        desktop.run(["xdotool", "windowactivate", "--sync", dialog], check_result=False)
        desktop.run(["xdotool", "type", "--delay", "30", "a@b.example"])
        desktop.key("Return")  # sends; the question whether to send more follows
        box = wait_for_window(desktop, SENT_BOX)
        desktop.run(["xdotool", "windowactivate", "--sync", box], check_result=False)
        desktop.key("Escape")  # no more: the dialog closes
        deadline = time.monotonic() + 5
        while desktop.windows_named(SEND_DIALOG):
            check(time.monotonic() < deadline, "the send-game dialog did not close")
            time.sleep(0.05)
        desktop.focus()
        time.sleep(3)
        if shots:
            game.save(os.path.join(shots, "after-send-dialog.png"))
        asked = game.answer_shown()
        # The caret blinks after the question: one of a few looks finds it off.
        for _ in range(10):
            typed = game.read_line(8, 243, "q", 3)
            if typed.rstrip() == "q":
                break
            time.sleep(0.1)
        check(not asked and typed.rstrip() == "q",
              f"Enter in the send-game dialog reached the game (answer shown: {asked}, question {typed!r})")
        print("Enter in the send-game dialog stayed there: the question was not asked")
    return run.code


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--shots", help="folder for a screenshot of the answer")
    args = parser.parse_args()
    sys.exit(main(args.program, args.shots))
