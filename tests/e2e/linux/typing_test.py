#!/usr/bin/env python3
"""Typing as input tools and keyboards send it, on one keyboard layout: `xdotool type`
of a text with the Nordic letters and punctuation, which xdotool types with Shift, with
AltGr or on a spare key it maps for that one character and maps back at once. The text
must arrive whole every time; between rounds F1 and Enter start an empty question.
Then single keys typed with Shift as the layout's key caps show them.

Then the stream of a quick typist: a text with doubled letters, blanks and punctuation
typed by `xdotool type` 20, 30 and 50 ms apart, and with key rollover (the next key goes
down before the last one is up, xdotool keydown/keyup): every key press types once.

    typing_test.py <path of the program> <layout> [--rounds N] [--stream-rounds N]
                   [--stream-only] [--shots <folder>]
"""

import argparse
import os
import sys
import time

from game_test import Game
from pellvikdrive import frame_text
from pellvikdrive.desktop import Failure, Scenario, check
from pellvikdrive.keyboard import (ROLLOVER_TEXT, STREAM_DELAYS_MS, STREAM_TEXT, TEXT, expected, layout_keysyms,
                                   rollover, type_text)

# Keys typed with Shift held, as the key caps of each layout show them: (key, what the
# question shows).
SHIFTED_KEYS = {
    "se": [("2", '"'), ("plus", "?"), ("7", "/"), ("4", "4")],
    "dk": [("2", '"'), ("plus", "?"), ("ae", "]"), ("oslash", "[")],
    "no": [("2", '"'), ("plus", "?"), ("oslash", "["), ("ae", "]")],
    "us": [("2", "@"), ("slash", "?"), ("7", "&"), ("semicolon", ":")],
    "de": [("2", '"'), ("ssharp", "?"), ("3", "#"), ("numbersign", "'")],
}

# Xdotool's delay: it waits a quarter of it after each press and each release, so a
# character every 45 ms here. The game scans the keys once per 40-millisecond step; the
# rounds give each character a step of its own, because a key typed twice within one
# step counts once.
DELAY_MS = 90
# Then a quick typist: two or three letters within one step go in as they were
# pressed, not by key code. No key comes twice within six letters, and no blank: Space
# is the game's button too, and two presses of it in steps one after the other are one.
QUICK_TEXT = "quickbrownthefoxjumps"
QUICK_DELAY_MS = 15


def stream_rounds(game, desktop, layout, rounds, keysyms):
    want = expected(STREAM_TEXT, layout)
    for delay in STREAM_DELAYS_MS:
        for round_number in range(1, rounds + 1):
            new_question(game)
            type_text(desktop, STREAM_TEXT, delay, keysyms)
            wait_for_question(game, want, f"{layout}, {delay} ms apart, round {round_number}")
        print(f"{layout}: {STREAM_TEXT!r} typed {delay} ms apart arrived whole, {rounds} times in a row")
    for round_number in range(1, rounds + 1):
        new_question(game)
        rollover(desktop, ROLLOVER_TEXT)
        wait_for_question(game, ROLLOVER_TEXT, f"{layout}, rollover, round {round_number}")
    print(f"{layout}: {ROLLOVER_TEXT!r} with key rollover arrived whole, {rounds} times in a row")


def new_question(game):
    game.desktop.key("F1")
    game.wait_for_text(160, 283, "Tryck Enter")
    game.enter_question_screen()
    shot, (ox, oy) = game.shot()
    check(frame_text.read_cell(shot, ox + 8, oy + 243) in (None, " "),
          "the new question is not empty")


def wait_for_question(game, want, what):
    """Waits until the question reads `want` with nothing after it."""
    deadline = time.monotonic() + 5
    while True:
        shot, (ox, oy) = game.shot()
        spot = frame_text.find_text(shot, ox + 8, oy + 243, want)
        if spot:
            after = frame_text.read_cell(shot, spot[0] + frame_text.GLYPH_W * len(want), spot[1])
            if after in (None, " "):
                return
        if time.monotonic() > deadline:
            seen = frame_text.read_text(shot, ox + 8, oy + 243, len(want) + 2)
            raise Failure(f"{what}: expected {want!r}, the screen shows {seen!r}")
        time.sleep(0.1)


def main(program, layout, rounds, shots, stream=0, stream_only=False):
    if shots:
        os.makedirs(shots, exist_ok=True)
    games = []

    def save_failure(desktop):
        if shots and games:
            try:
                games[0].save(os.path.join(shots, f"typing-failure-{layout}.png"))
            except Exception:
                pass

    run = Scenario(save_failure)
    with run as desktop:
        desktop.run(["setxkbmap", layout])
        check(f"layout:     {layout}" in desktop.run(["setxkbmap", "-query"]),
              f"the {layout} layout did not take")
        desktop.start_program(program)
        game = Game(desktop)
        games.append(game)
        game.wait_for_text(160, 283, "Tryck Enter")
        game.enter_question_screen()

        keysyms = layout_keysyms(desktop)
        if stream_only:
            stream_rounds(game, desktop, layout, stream, keysyms)
        else:
            typing_rounds(game, desktop, layout, rounds, shots, keysyms)
            if stream:
                stream_rounds(game, desktop, layout, stream, keysyms)
    return run.code


def typing_rounds(game, desktop, layout, rounds, shots, keysyms):
    """The whole text at the slower pace, a quick run of letters and the shifted keys."""
    want = expected(TEXT, layout)
    for round_number in range(1, rounds + 1):
        if round_number > 1:
            new_question(game)
        type_text(desktop, TEXT, DELAY_MS, keysyms)
        wait_for_question(game, want, f"{layout}, round {round_number}")
    if shots:
        game.save(os.path.join(shots, f"typed-{layout}.png"))
    print(f"{layout}: {TEXT!r} arrived whole as {want!r}, {rounds} times in a row")

    new_question(game)
    desktop.run(["xdotool", "type", "--delay", str(QUICK_DELAY_MS), QUICK_TEXT])
    wait_for_question(game, QUICK_TEXT, f"{layout}, {QUICK_DELAY_MS} ms between keys")
    print(f"{layout}: {QUICK_TEXT!r} typed {QUICK_DELAY_MS} ms apart arrived in order")

    new_question(game)
    shown = ""
    for key, character in SHIFTED_KEYS[layout]:
        desktop.run(["xdotool", "keydown", "Shift_L"])
        time.sleep(0.1)
        desktop.key(key)
        time.sleep(0.1)
        desktop.run(["xdotool", "keyup", "Shift_L"])
        time.sleep(0.1)
        shown += character
    wait_for_question(game, shown, f"{layout}: Shift with the keys "
                                   f"{[k for k, _ in SHIFTED_KEYS[layout]]}")
    print(f"{layout}: Shift with its key caps types {shown!r}")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("layout")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--stream-rounds", type=int, default=0,
                        help="rounds of each quick pace and of the rollover (0: none)")
    parser.add_argument("--stream-only", action="store_true", help="only the quick paces and the rollover")
    parser.add_argument("--shots", help="folder for a screenshot of the typed question")
    args = parser.parse_args()
    sys.exit(main(args.program, args.layout, args.rounds, args.shots, args.stream_rounds, args.stream_only))
