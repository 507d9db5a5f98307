#!/usr/bin/env python3
"""What Orca says while the game is played: a manual check, not part of the test run
(it needs Debian's `orca`, which the test machine does not install).

The program and Orca run under their own X server, session bus and accessibility bus.
Orca runs from a copy of its launcher that writes its debug log line by line and has no
speech server (so it never waits for sound); its log still records every "SPEECH
OUTPUT". The check types "år det sant?", asks, and expects Orca to have spoken the
intro's disclaimer with its prompt, the question entry with its instruction, and the
answer word, each once (the answer as a notification).

    orca_check.py <path of the program>

Exits with 77 (skipped) where Orca is not installed or its launcher has changed shape.
"""

import os
import re
import sys
import time

import accessibility_test
from pellvikdrive.desktop import Scenario, check
from game_test import Game

SKIPPED = 77
ORCA = "/usr/bin/orca"
# Two lines of Orca's launcher, and what the copy says instead.
EDITS = [
    ("debug.debugFile = open(args.debug_file, 'w')",
     "debug.debugFile = open(args.debug_file, 'w', buffering=1)"),
    ("    return orca.main()",
     "    from orca import speech as _speech\n"
     "    _speech._initSpeechServer = lambda *a, **k: None\n"
     "    return orca.main()"),
]


def quiet_orca():
    """The launcher's text as the copy has it, or None when it is not what the edits
    expect."""
    if not os.path.exists(ORCA):
        return None
    text = open(ORCA).read()
    for old, new in EDITS:
        if old not in text:
            return None
        text = text.replace(old, new, 1)
    return text


def spoken(log):
    """The texts of the log's lines  SPEECH OUTPUT: '<text>'[ voice=<name>]{<voice>}."""
    lines = []
    for line in open(log, errors="replace"):
        found = re.search(r"SPEECH OUTPUT: '(.*)'( voice=\S+)?\{", line)
        if found:
            lines.append(found.group(1))
    return lines


def main(program):
    launcher_text = quiet_orca()
    if not launcher_text:
        print("skipped: Orca is not installed, or its launcher is not the expected one")
        return SKIPPED
    run = Scenario()
    with run as desktop:
        launcher = os.path.join(desktop.tmp, "orca-quiet")
        with open(launcher, "w") as out:
            out.write(launcher_text)
        accessibility_test.start_buses(desktop)
        log = os.path.join(desktop.tmp, "orca.log")
        env = dict(desktop.env)
        env["HOME"] = desktop.tmp
        prefs = os.path.join(desktop.tmp, "orca-prefs")
        os.makedirs(prefs)
        desktop._spawn(["/usr/bin/python3", launcher, "-u", prefs, "--debug-file", log], env=env)
        deadline = time.monotonic() + 15
        while not (os.path.exists(log) and "Screen reader on." in " ".join(spoken(log))):
            check(time.monotonic() < deadline, "Orca did not start")
            time.sleep(0.2)

        desktop.start_program(program)
        game = Game(desktop)
        game.wait_for_text(160, 283, "Tryck Enter")
        time.sleep(1.5)
        desktop.key("Return")
        time.sleep(1.5)
        game.type(accessibility_test.QUESTION)
        desktop.key("Return")
        time.sleep(4)  # the coin, the animation and Orca's queue

        said = spoken(log)
        for line in said:
            print("Orca:", line)
        intro = [line for line in said if accessibility_test.DISCLAIMERS["sv"] in line]
        check(len(intro) == 1 and accessibility_test.PROMPT in intro[0],
              f"Orca read the intro's disclaimer and prompt {len(intro)} times")
        instruction = [line for line in said if accessibility_test.INSTRUCTIONS["sv"] in line]
        check(len(instruction) == 1 and "entry" in instruction[0],
              f"Orca presented the question entry's instruction {len(instruction)} times")
        answers = [line for line in said if line.startswith("notification ")]
        check(len(answers) == 1 and answers[0] in ("notification Ja.", "notification Nej."),
              f"Orca's answers: {answers}")
        print(f"Orca spoke the answer once: {answers[0]!r}")
    return run.code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
