#!/usr/bin/env python3
"""The whole game as a new user plays it on a Swedish keyboard: the intro, Enter, a
question typed with letters, å ä ö and punctuation, asked with Enter and with a click on
the ask button, the answer read from the screen; the language switched from the menu and
kept over a restart; quitting from the menu with the play time stored.

    game_test.py <path of the program> [--docs <folder for the screenshots>]
"""

import argparse
import glob
import os
import sys
import time

import frame_text
from desktop import Failure, Scenario, check

BLACK = (0, 0, 0)
QUESTION = "Blir det sol i Åre, även på fredag?"
SECOND_QUESTION = "Ska jag köpa glass?"
SWEDISH_WORLD = "Skriv in din fråga, så ger Pellvik dig sitt svar"
DANISH_WORLD = "Skriv dit sp<rgsmål, så giver Pellvik sit svar"
# The longer word first: where "NEJ" stands, "JA" must not be read.
ANSWERS = ("NEJ", "JA")

# The keys of a Swedish layout that type each character without Shift; lower-case
# letters and digits go by themselves.
KEYS = {" ": "space", "å": "aring", "ä": "adiaeresis", "ö": "odiaeresis", ",": "comma",
        ".": "period", "-": "minus", "+": "plus", "'": "apostrophe"}
# Characters typed with Shift, by the key that types them.
SHIFTED = {"?": "plus", "!": "1", "Å": "aring", "Ä": "adiaeresis", "Ö": "odiaeresis",
           ";": "comma", ":": "period", "_": "minus", "*": "apostrophe"}


class Game:
    """The program's window with the frame's position on the screen."""

    def __init__(self, desktop):
        self.desktop = desktop
        desktop.find_window()
        desktop.focus()
        self.menu = None

    def frame_origin(self, shot):
        x, y, w, h = self.desktop.geometry()
        if self.menu is None:
            for row in range(h):
                if shot.pixel(x + w - 1, y + row) == BLACK:
                    self.menu = row
                    break
            check(self.menu is not None, "no client area found")
        return x, y + self.menu

    def shot(self):
        shot = self.desktop.screenshot()
        return shot, self.frame_origin(shot)

    def wait_for_text(self, fx, fy, text, timeout=10.0, **kwargs):
        """Waits until `text` reads near frame position (fx, fy); returns the screenshot."""
        deadline = time.monotonic() + timeout
        while True:
            shot, (ox, oy) = self.shot()
            if frame_text.find_text(shot, ox + fx, oy + fy, text, **kwargs):
                return shot
            if time.monotonic() > deadline:
                raise Failure(f"{text!r} never showed at ({fx}, {fy})")
            time.sleep(0.1)

    def expect_line(self, fx, fy, expected, what, timeout=10.0):
        """Waits until `expected` reads at frame position (fx, fy); fails with what is
        there instead."""
        try:
            return self.wait_for_text(fx, fy, expected, timeout=timeout)
        except Failure:
            seen = self.read_line(fx, fy, expected[0], len(expected))
            raise Failure(f"{what}: expected {expected!r}, the screen shows {seen!r}")

    def enter_question_screen(self, what="the question screen"):
        """Enter on the intro until the question screen shows. The game ignores the
        keyboard for the one step after a screen appears (a key still held from the
        screen before must not act on the new one); on a loaded machine the program can
        show the intro and take that step only after the test has already pressed
        Enter, which then goes unseen, as a player's would. The player presses again;
        on the empty new question a second Enter does nothing."""
        for _ in range(4):
            self.desktop.key("Return")
            try:
                return self.wait_for_text(5, 205, SWEDISH_WORLD, timeout=2.0)
            except Failure:
                pass
        self.desktop.key("Return")
        return self.expect_line(5, 205, SWEDISH_WORLD, what)

    def read_line(self, fx, fy, first, count):
        """Reads `count` characters at frame position (fx, fy) once `first` shows there."""
        shot = self.wait_for_text(fx, fy, first)
        ox, oy = self.frame_origin(shot)
        x, y = frame_text.find_text(shot, ox + fx, oy + fy, first)
        return frame_text.read_text(shot, x, y, count)

    def answer_shown(self):
        shot, (ox, oy) = self.shot()
        return any(frame_text.find_text(shot, ox + 290, oy + 140, word, reach=3, background_ink_allowed=True)
                   for word in ANSWERS)

    def wait_for_answer(self, timeout=15.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            shot, (ox, oy) = self.shot()
            for word in ANSWERS:
                if frame_text.find_text(shot, ox + 290, oy + 140, word, reach=3,
                                        background_ink_allowed=True):
                    return shot, word
            time.sleep(0.1)
        raise Failure("no answer word appeared")

    def type(self, text):
        """Types as a person does: Shift goes down before the key and comes up after it,
        so the game's scan, which looks at Shift when it sees the key, finds it held."""
        for c in text:
            shifted = SHIFTED.get(c) or (c.lower() if c.isupper() else None)
            if shifted:
                self.desktop.run(["xdotool", "keydown", "Shift_L"])
                time.sleep(0.1)
                self.desktop.key(shifted)
                time.sleep(0.15)
                self.desktop.run(["xdotool", "keyup", "Shift_L"])
            else:
                self.desktop.key(KEYS.get(c, c))
            time.sleep(0.05)

    def save(self, path):
        x, y, w, h = self.desktop.geometry()
        self.desktop.save_png((x, y, w, h), path)


def settings_file(home):
    found = glob.glob(os.path.join(home, "config", "vorra", "*.ini"))
    check(len(found) == 1, f"settings files: {found}")
    return open(found[0], encoding="utf-8", errors="replace").read()


def setting(content, name):
    for line in content.splitlines():
        if line.startswith(name + "="):
            return line.split("=", 1)[1]
    return None


def main(program, docs):
    run = Scenario(lambda desktop: desktop.program_log and print(desktop.log()))
    with run as desktop:
        home = desktop.start_program(program)
        game = Game(desktop)

        # The intro: disclaimer and prompt in Swedish.
        shot = game.wait_for_text(160, 283, "Tryck Enter")
        game.expect_line(220, 40, "OBS!", "the disclaimer")
        game.expect_line(220, 54, "Detta är inte ett", "the Swedish disclaimer")
        if docs:
            game.save(os.path.join(docs, "screenshot-linux-intro.png"))
        print("intro in Swedish")

        # The pointer in frame pixels: over the logo its frame shows (a 186 x 152 box
        # centred on (115, 115), so its left border runs down x 22), and a click on it
        # opens the maker's page in the local language.
        def logo_border_shown():
            shot, (ox, oy) = game.shot()
            return shot.pixel(ox + 22, oy + 115) == BLACK and shot.pixel(ox + 23, oy + 115) == BLACK
        check(not logo_border_shown(), "the logo frame shows before the pointer is there")
        desktop.move_window_pointer(115, game.menu + 115)
        deadline = time.monotonic() + 5
        while not logo_border_shown():
            check(time.monotonic() < deadline, "the logo frame does not follow the pointer")
            time.sleep(0.05)
        desktop.click_window(115, game.menu + 115)
        deadline = time.monotonic() + 5
        while not desktop.opened_urls():
            check(time.monotonic() < deadline, "a click on the logo opened no page")
            time.sleep(0.05)
        url = desktop.opened_urls()[-1]
        check(url == "http://www.kelvaros.example/se_main.cfm", f"the logo opened {url!r}")
        desktop.move_window_pointer(300, game.menu + 150)
        print(f"the pointer reaches the logo; a click opens {url}")

        # A click on a push button leaves the keyboard with the game: Enter still starts.
        desktop.click_window(470, game.menu + 200)
        desktop.key("Return")
        game.expect_line(5, 205, SWEDISH_WORLD, "the question screen")
        print("Enter opens the question screen, also right after a click on a button")

        game.type(QUESTION)
        game.expect_line(8, 243, QUESTION, "the entry box")
        print(f"typed {QUESTION!r} on a Swedish layout")

        desktop.key("Return")
        shot, answer = game.wait_for_answer()
        if docs:
            game.save(os.path.join(docs, "screenshot-linux-answer.png"))
        print(f"asked with Enter: the answer is {answer}")

        # The next key starts a new question; the ask button asks it.
        game.type(SECOND_QUESTION)
        game.expect_line(8, 243, SECOND_QUESTION, "the entry box, second question")
        shot, (ox, oy) = game.shot()
        for word in ANSWERS:
            check(frame_text.find_text(shot, ox + 290, oy + 140, word, reach=3,
                                       background_ink_allowed=True) is None,
                  "the old answer still shows")
        desktop.click_window(377, game.menu + 250)
        shot, answer = game.wait_for_answer()
        print(f"asked with the ask button: the answer is {answer}")

        # Danish from the language menu: the question screen's text follows at once.
        desktop.key("F10", "Right", "Right", "Down", "Down", "Return")
        game.expect_line(5, 205, DANISH_WORLD, "the question screen after choosing Danish")
        check(setting(settings_file(home), "language") == "dword:1", "language not stored")
        print("Danish chosen from the menu")

        # Quit from the game menu: the play time is stored.
        desktop.key("F10", "Down", "Down", "Down", "Return")
        code = desktop.wait_for_exit()
        check(code == 0, f"exit code {code}")
        stored = setting(settings_file(home), "time")
        check(stored is not None and stored.startswith("dword:"), f"time is {stored!r}")
        # The answer game never completes a play segment, so the stored sum stays 0.
        check(int(stored.split(":")[1]) == 0, f"unexpected play time: {stored}")
        print(f"quit from the menu; time stored: {stored.split(':')[1]} ms")

        # A restart keeps the language.
        desktop.start_program(program, home=home)
        game = Game(desktop)
        game.wait_for_text(160, 283, "Tryck Enter")
        game.expect_line(220, 54, "Dette er ikke et", "the restarted game's disclaimer")
        print("the restarted game is in Danish")
        desktop.key("F10", "Down", "Down", "Down", "Return")
        check(desktop.wait_for_exit() == 0, "second run did not end cleanly")

    return run.code


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--docs", help="folder to save the intro and answer screenshots in")
    args = parser.parse_args()
    sys.exit(main(args.program, args.docs))
