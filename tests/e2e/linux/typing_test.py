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
import itertools
import os
import re
import sys
import time

import frame_text
from desktop import Failure, Scenario, check
from game_test import Game

# A whole question: the Nordic letters in both cases, punctuation of every layout, no
# character twice in a row (a key pressed twice within one game step counts once).
TEXT = "Åsa: æøå ÄÖ äö? Ære, Ørn (ja)!"
# Capitals the layout has no key for: xdotool maps a spare key to the letter alone,
# which X reads as the small letter at the key's first level (xev shows the same), and
# presses it without Shift. They arrive small.
NOT_ON_LAYOUT = {"se": "", "dk": "ÄÖ", "no": "ÄÖ", "us": "ÅÄÖÆØ", "de": "Å"}
# The font draws æ ø Æ Ø with the glyphs of > < ] [.
STAND_INS = str.maketrans({"æ": ">", "ø": "<", "Æ": "]", "Ø": "["})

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
# A character the layout lacks xdotool types on a spare key that it maps to the
# character, presses, and maps back before the release, a quarter of its delay later.
# X has no way to ask what a key was mapped to before: a program that reads the press
# only after the key was mapped back gets a key with no symbol, and the character is
# lost. A loaded test machine can hold the program off for longer than the 22 ms of
# the quick pace, so those characters are typed one at a time, each readable for
# 150 ms; the other characters keep the quick pace.
REMAPPED_DELAY_MS = 600
# Then a quick typist: two or three letters within one step go in as they were
# pressed, not by key code. No key comes twice within six letters, and no blank: Space
# is the game's button too, and two presses of it in steps one after the other are one.
QUICK_TEXT = "quickbrownthefoxjumps"
QUICK_DELAY_MS = 15


# Every press types once, two presses of one key within one step too.
STREAM_TEXT = "Vill kalle att tt och ll? Åsa ja, æø!"
STREAM_DELAYS_MS = (20, 30, 50)
# Rollover: letters and blanks, each key going down before the one before it is up.
ROLLOVER_TEXT = "vill kalle att tt och ll kommer"
ROLLOVER_HOLD_S = 0.03


def rollover(desktop, text):
    """One xdotool run: each key down, then the previous one up (a key typed twice in a
    row goes up before it goes down again)."""
    command, held = ["xdotool"], None
    for c in text:
        key = "space" if c == " " else c
        if held == key:
            command += ["keyup", held]
            held = None
        command += ["keydown", key, "sleep", str(ROLLOVER_HOLD_S)]
        if held:
            command += ["keyup", held]
        held = key
    if held:
        command += ["keyup", held]
    desktop.run(command)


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


def expected(text, layout):
    lowered = "".join(c.lower() if c in NOT_ON_LAYOUT[layout] else c for c in text)
    return lowered.translate(STAND_INS)


def layout_keysyms(desktop):
    """Every key symbol of the active layout, at any level (xmodmap prints them in hex)."""
    return {int(value, 16) for value in re.findall(r"0x([0-9a-f]{4,8}) \(", desktop.run(["xmodmap", "-pk"]))}


def type_text(desktop, text, delay_ms, keysyms):
    """Types `text` with xdotool: runs of characters that `keysyms` has at `delay_ms`,
    each character it lacks (a Latin-1 character's key symbol is its code) on its own at
    REMAPPED_DELAY_MS."""
    def on_layout(c):
        return ord(c) <= 0xFF and ord(c) in keysyms

    for typeable, run in itertools.groupby(text, on_layout):
        if typeable:
            desktop.run(["xdotool", "type", "--delay", str(delay_ms), "".join(run)])
        else:
            for c in run:
                desktop.run(["xdotool", "type", "--delay", str(max(delay_ms, REMAPPED_DELAY_MS)), c])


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
