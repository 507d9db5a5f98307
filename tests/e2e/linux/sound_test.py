#!/usr/bin/env python3
"""The game's sounds as a player hears them, recorded from a private PulseAudio server's
null sink: the tick of the intro's Enter; for each question the whirr from the asking
step until the coin stops and then the answer's sound (a bright chime for JA, a low tone
for NEJ), each in its window of time and silence before and after; no stream open while
the game is silent; the menu's sound switch silences the game and is kept over a
restart; and without a sound server the game runs and says so once.

The step of the coin stop comes from the program's stats line of the answer shown (the
same monotonic clock), which is written 12 steps, 480 ms, after that step.

    sound_test.py <path of the program>
"""

import os
import sys
import time

from pellvikdrive.desktop import Failure, Scenario, check
from game_test import Game, setting, settings_file
from pellvikdrive.pulse_sink import PulseSink

STEP = 0.040
ANSWER_STEPS = 12
# Loudness (RMS of 16-bit samples) of silence and of a sound: the sounds peak at -12 dBFS
# (8231), their RMS in a window is well above 300; the null sink's silence is 0.
SILENT = 30
SOUNDING = 300
# From the game's asking for a sound to its first samples on the sink: up to a step for
# the key to be polled, the stream's 60 ms and the recorder's 10 ms.
LATENCY = 0.16


def answer_lines(path):
    try:
        with open(path) as f:
            return [int(line.split()[1]) / 1e9 for line in f if line.startswith("answer ")]
    except OSError:
        return []


def ask_and_record(desktop, game, pulse, stats, letter):
    """Types `letter` (which starts a new question after an answer), asks with Enter and
    records until the answer's sound has ended. Returns (recording, key time, coin stop
    time, answer word)."""
    before = len(answer_lines(stats))
    desktop.key(letter)
    time.sleep(1.2)
    pulse.start_recording()
    time.sleep(0.6)
    asked = time.monotonic()
    desktop.key("Return", delay_ms=20)
    _, word = game.wait_for_answer()
    deadline = time.monotonic() + 5
    while len(answer_lines(stats)) <= before:
        check(time.monotonic() < deadline, "no stats line for the answer")
        time.sleep(0.05)
    stopped = answer_lines(stats)[-1] - ANSWER_STEPS * STEP
    time.sleep(max(0.0, stopped + 1.7 - time.monotonic()))
    return pulse.stop_recording(), asked, stopped, word


def check_question(recording, asked, stopped, word):
    """The sounds of one question in their windows; True when the whirr was long enough
    to be checked on its own."""
    quiet = recording.rms(asked - 0.5, asked)
    check(quiet < SILENT, f"sound before asking (RMS {quiet:.0f})")
    onset = recording.first_sound(asked, asked + 1.5, SOUNDING / 3)
    check(onset is not None and onset < asked + LATENCY + STEP, f"no tick and whirr after asking (onset {onset})")
    whirr_checked = False
    if stopped - asked > 0.35:
        whirr = recording.rms(asked + 0.2, stopped)
        check(whirr > SOUNDING, f"no whirr while the coin spins (RMS {whirr:.0f})")
        chime = recording.strength(asked + 0.2, stopped, 1046.5)
        check(chime < whirr / 8, "the whirr sounds like the chime")
        whirr_checked = True
    start, end = stopped + LATENCY, stopped + LATENCY + 0.25
    loud = recording.rms(start, end)
    check(loud > SOUNDING, f"no answer sound after the coin stop (RMS {loud:.0f})")
    high = recording.strength(start, end, 1046.5) + recording.strength(start, end, 1568.0)
    low = max(recording.strength(start, end, f) for f in range(195, 225, 5))
    if word == "JA":
        check(high > 2 * low, f"JA without its chime (high {high:.0f}, low {low:.0f})")
    else:
        check(low > 2 * high, f"NEJ without its low tone (high {high:.0f}, low {low:.0f})")
    after = recording.rms(stopped + 1.1, stopped + 1.6)
    check(after < SILENT, f"sound after the answer's sound (RMS {after:.0f})")
    return whirr_checked


def check_silent(recording, asked, stopped, what):
    loud = recording.rms(asked - 0.5, stopped + 1.6)
    check(loud < SILENT, f"{what}: sound while switched off (RMS {loud:.0f})")


def main(program):
    with PulseSink() as pulse:
        run = Scenario(lambda desktop: desktop.program_log and print(desktop.log()))
        with run as desktop:
            stats = os.path.join(desktop.tmp, "stats")
            env = dict(pulse.env, PELLVIK_STATS_FILE=stats)
            open(stats, "w").close()
            home = desktop.start_program(program, extra_env=env)
            game = Game(desktop)
            game.wait_for_text(160, 283, "Tryck Enter")
            check(pulse.playing_streams() == 0, "a stream is open before any sound")

            pulse.start_recording()
            time.sleep(0.5)
            pressed = time.monotonic()
            game.enter_question_screen()
            recording = pulse.stop_recording()
            tick = recording.first_sound(pressed, time.monotonic(), SOUNDING / 3)
            check(tick is not None, "the intro's Enter gave no tick")
            print(f"the intro's Enter ticks {1000 * (tick - pressed):.0f} ms after the key")

            whirrs = 0
            for round, letter in enumerate("abcdef"):
                recording, asked, stopped, word = ask_and_record(desktop, game, pulse, stats, letter)
                whirrs += check_question(recording, asked, stopped, word)
                print(f"question {round + 1}: the coin stopped {1000 * (stopped - asked):.0f} ms after asking; "
                      f"whirr then {'chime' if word == 'JA' else 'low tone'} for {word}")
                check(pulse.playing_streams() == 0, "the stream stays open while the game is silent")
                if whirrs >= 2 and round >= 2:
                    break
            check(whirrs >= 1, "the coin always stopped too soon to hear the whirr alone")
            print("no stream is open while the game is silent")

            # The switch in the game menu: its third item.
            desktop.key("F10", "Down", "Down", "Down", "Return")
            deadline = time.monotonic() + 5
            while setting(settings_file(home), "sound") != "dword:0":
                check(time.monotonic() < deadline, "the switched-off sound is not stored")
                time.sleep(0.1)
            check_silent(*ask_and_record(desktop, game, pulse, stats, "g")[:3], "after the switch")
            print("switched off from the menu: silent, and stored")

            desktop.key("F10", "Down", "Down", "Down", "Down", "Return")
            check(desktop.wait_for_exit() == 0, "the program did not end")
            desktop.start_program(program, extra_env=env, home=home)
            game = Game(desktop)
            game.wait_for_text(160, 283, "Tryck Enter")
            game.enter_question_screen()
            check_silent(*ask_and_record(desktop, game, pulse, stats, "h")[:3], "after a restart")
            print("still silent after a restart")
            desktop.key("F10", "Down", "Down", "Down", "Down", "Return")
            check(desktop.wait_for_exit() == 0, "the restarted program did not end")

            # No sound server: the game plays on and says so once.
            os.remove(settings_file_path(home))
            desktop.start_program(program, extra_env={"PULSE_SERVER": "unix:" + os.path.join(desktop.tmp, "none")},
                                  home=home)
            game = Game(desktop)
            game.wait_for_text(160, 283, "Tryck Enter")
            game.enter_question_screen()
            for letter in "ij":
                desktop.key(letter)
                time.sleep(0.3)
                desktop.key("Return")
                game.wait_for_answer()
            desktop.key("F10", "Down", "Down", "Down", "Down", "Return")
            check(desktop.wait_for_exit() == 0, "the program without a sound server did not end")
            said = [line for line in desktop.log().splitlines() if "no sound" in line]
            check(len(said) == 1, f"without a server the program said {said}")
            print(f"without a sound server: {said[0]!r}, once")
        return run.code


def settings_file_path(home):
    import glob
    found = glob.glob(os.path.join(home, "config", "vorra", "*.ini"))
    check(len(found) == 1, f"settings files: {found}")
    return found[0]


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
