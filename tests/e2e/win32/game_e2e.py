#!/usr/bin/env python3
"""End-to-end tests of the Windows program under wine, driven as a new user would:
a private Xvfb with a Swedish keyboard layout, a wine prefix of the tests' own, real
key presses and clicks through xdotool, and the settings read back with `wine reg`.

    game_e2e.py SCENARIO PROGRAM.exe PREFIX_DIR OUTPUT_DIR [READER.exe]

Scenarios: play (intro, question, typed question, answer by Enter and by the ask
button), language (the language menu items and the stored "language"), quit (the
quit menu item and the stored "time"), clicks (taps that last no time on the logo and
the ask button), dpi (a desktop at 192 dpi: the window, frame and buttons at twice
their size, clicks mapped back; needs a prefix of its own), maximise (under openbox:
maximise offered, the frame centred in a window sized by hand, and at the largest whole
multiple when maximised, and back), sound (the sounds recorded from a private PulseAudio
server that wine's winepulse plays into: a whirr until the coin stops, then the answer's
sound, silence around them; the menu's sound switch, stored and kept over a restart),
typing-LAYOUT (xdotool
type on the X layout LAYOUT: se, dk, no, us or de; ROUNDS rounds in a row, 20 unless
given). Screenshots of the window go to OUTPUT_DIR. With READER.exe (a program that
reads the window through the accessibility API from another process), play also
checks what a screen reader reads: the window's name, the question as its value, the
screen's text, and the answer word.

    game_e2e.py typing-LAYOUT PROGRAM.exe PREFIX_DIR OUTPUT_DIR [ROUNDS]
    game_e2e.py stream-LAYOUT PROGRAM.exe PREFIX_DIR OUTPUT_DIR [ROUNDS]
    game_e2e.py clicks|restart PROGRAM.exe PREFIX_DIR OUTPUT_DIR [ROUNDS]

stream-LAYOUT types a text with doubled letters, blanks and punctuation 20, 30 and 50 ms
apart and with key rollover, ROUNDS rounds each (20 unless given). clicks also shows a
release and press between two steps as two clicks, ROUNDS zero-length clicks on the ask
button asking (3 unless given), a click with no motion after F1 and Enter asking, and
Enter in the send-game dialog not asking. restart quits by the menu with Enter and starts
again at once, ROUNDS times (3 unless given): the window must come within 2 s.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The Linux tests' font reader and the text the typing tests type.
from pellvikdrive import frame_text, keyboard

# The program reads keys once a step (40 ms), and two keys pressed in one step go in by
# the key scan's order, not the order they were typed. Under wine on a busy machine the
# program can lose 50 ms now and then, so the typing runs press a key every 150 ms (a
# fast typist's pace) rather than the Linux runs' 90 ms.
WINE_TYPING_DELAY_MS = 150
from pellvikdrive.desktop import Screenshot  # noqa: E402

TITLE = "Fråga Pellvik"
KEY = "HKLM\\Software\\vorra\\Fråga_Pellvik"
CLIENT_WIDTH = 537
CLIENT_HEIGHT = 320
FRAME_WIDTH = 400
SWEDISH_DISCLAIMER = ("OBS! Detta är inte ett pålitligt beslutsstödssystem och bör därför endast användas för "
                      "privat bruk när du vill att Pellvik ska avgöra. För affärsmässiga beslut rekommenderas "
                      "Kelvaros lösningar.")
SWEDISH_INSTRUCTION = "Skriv in din fråga, så ger Pellvik dig sitt svar - besvaras endast med Ja eller Nej."


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Desktop:
    """A private X server with the Swedish layout, and the wine prefix on it."""

    def __init__(self, prefix, output, layout="se", screen="1024x768"):
        self.prefix = prefix
        self.output = output
        # Device pixels per frame pixel of the program's window; frame coordinates given
        # to pixels() and click() are multiplied by it.
        self.scale = 1
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        # Xvfb writes the number and a newline once it accepts connections; a read
        # may return only part of it.
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            check(time.monotonic() < deadline and self.xvfb.poll() is None, "Xvfb did not start")
            chunk = os.read(read_end, 16)
            check(chunk != b"", "Xvfb did not report its display")
            number += chunk
        os.close(read_end)
        number = str(int(number))
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": ":" + number,
            "WINEPREFIX": prefix,
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "LC_ALL": "C.UTF-8",
        })
        # The layout is set before any wine process starts: wine reads it at start-up.
        self.run(["setxkbmap", layout])
        query = self.run(["setxkbmap", "-query"])
        check("layout:     %s" % layout in query, "the %s layout did not take:\n%s" % (layout, query))
        if not os.path.exists(os.path.join(prefix, "system.reg")):
            self.run(["wineboot", "-i"], timeout=180)
        # Windows-style frames drawn by wine itself, as there is no window manager. The
        # first wine command of a run also starts the prefix's server; on a loaded
        # machine that start has failed now and then, silently: it is tried again.
        for attempt in range(3):
            try:
                self.wine_reg(["add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N", "/f"])
                break
            except Failure:
                if attempt == 2:
                    raise
                subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
                subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=30)
                time.sleep(1.0)
        self.program = None
        self.reader = None

    def run(self, command, timeout=60, check_result=True):
        result = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout)
        if check_result and result.returncode != 0:
            raise Failure("%s failed: %s" % (command, result.stderr.decode(errors="replace")))
        return result.stdout.decode("utf-8", errors="replace")

    def wine_reg(self, arguments, check_result=True):
        return self.run(["wine", "reg"] + arguments, check_result=check_result).replace("\r", "")

    def setting(self, name):
        """The stored value as (type, data), or None when absent."""
        text = self.wine_reg(["query", KEY, "/v", name], check_result=False)
        for line in text.splitlines():
            parts = line.split()
            if len(parts) >= 3 and parts[0] == name:
                return parts[1], parts[2]
        return None

    def forget_settings(self):
        for root in ("HKLM", "HKCU"):
            self.wine_reg(["delete", root + KEY[4:], "/f"], check_result=False)

    def start(self, program, command=None):
        """Starts the program (or `command`, a wine command line that starts it) and
        waits for its window."""
        self.program = subprocess.Popen(command or ["wine", program], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 60
        while time.time() < deadline:
            found = self.run(["xdotool", "search", "--name", "Pellvik"], check_result=False).split()
            for window in found:
                if self.run(["xdotool", "getwindowname", window], check_result=False).strip() == TITLE:
                    self.window = window
                    # Let the first frames come; on a loaded machine the window can be
                    # found before it has its final size for the screen's density.
                    time.sleep(1.0)
                    self.locate()
                    return
            time.sleep(0.3)
        raise Failure("no window titled %r appeared" % TITLE)

    def locate(self):
        info = self.run(["xwininfo", "-id", self.window])
        values = {}
        for line in info.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                values[key] = value.strip()
        x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
        self.outer = (x, y, int(values["Width"]), int(values["Height"]))
        border = (self.outer[2] - CLIENT_WIDTH * self.scale) // 2
        check(border >= 0, "window narrower than its client area: %r" % (self.outer,))
        # The frame is drawn by wine with equal borders left, right and below.
        self.origin = (x + border, y + self.outer[3] - CLIENT_HEIGHT * self.scale - border)

    def grab(self, name=None):
        path = os.path.join(self.output, "screen.png")
        self.run(["import", "-window", "root", path])
        if name:
            x, y, w, h = self.outer
            self.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                      os.path.join(self.output, "screenshot-windows-%s.png" % name)])
        return path

    def pixels(self, box):
        """RGB triples of the frame box (x0, y0, x1, y1), frame coordinates, x1/y1 exclusive."""
        path = self.grab()
        x0, y0, x1, y1 = box
        s = self.scale
        # A scaled frame is sampled back at one device pixel per frame pixel.
        raw = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (s * (x1 - x0), s * (y1 - y0),
                                                                          self.origin[0] + s * x0,
                                                                          self.origin[1] + s * y0),
                              "+repage", "-sample", "%dx%d!" % (x1 - x0, y1 - y0), "-depth", "8", "rgb:-"],
                             capture_output=True, check=True).stdout
        return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]

    def menu_bar(self):
        """The menu bar's pixels: the strip just above the client area."""
        path = self.grab()
        raw = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (CLIENT_WIDTH, 16, self.origin[0],
                                                                          self.origin[1] - 18),
                              "+repage", "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        return raw

    def click(self, x, y):
        self.run(["xdotool", "mousemove", str(self.origin[0] + self.scale * x),
                  str(self.origin[1] + self.scale * y)])
        # Held as long as a person holds it: the game looks at the button once per
        # 40-millisecond step, and a press shorter than a step may fall between two.
        self.run(["xdotool", "mousedown", "1"])
        time.sleep(0.15)
        self.run(["xdotool", "mouseup", "1"])
        time.sleep(0.3)

    def keys(self, *names):
        for name in names:
            self.run(["xdotool", "key", name])
            time.sleep(0.25)

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "120", text])
        time.sleep(0.5)

    def read_accessible(self):
        """What the reader program gets from the window: name, value, description,
        child count and the answer's name."""
        lines = self.run(["wine", self.reader]).replace("\r", "").split("\n")
        check(len(lines) >= 6, "the reader printed %r" % lines)
        return {"name": lines[0], "value": lines[1], "description": lines[2],
                "children": int(lines[3]), "answer": lines[4], "entry": lines[5]}

    def wait_exit(self, seconds):
        try:
            self.program.wait(seconds)
            return True
        except subprocess.TimeoutExpired:
            return False

    def close(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
        # The prefix's server and its desktop process belong to this display: end them.
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=30)
        self.xvfb.kill()
        self.xvfb.wait()


# Frame regions of the game's screens (400 x 320 frame pixels).
LOGO = (27, 44, 203, 186)
ASK_BUTTON = (360, 233, 393, 267)
COIN = (255, 40, 365, 140)
WORLD_TEXT = (5, 200, 395, 235)
TEXT_LEFT = 8  # the question text begins here, 8 pixels per character
CELL = 8
TEXT_BAND = (243, 258)


def count(pixels, test):
    return sum(1 for p in pixels if test(*p))


def blue(r, g, b):
    # The logo's and the ask button's blue; not Pellvik's purple, whose red exceeds green.
    return b > 120 and g > r + 35 and b > g + 40


def gold(r, g, b):
    return r > 180 and g > 120 and b < 110 and r - g < 80


def green(r, g, b):
    return g > r + 40 and g > b + 40


def red(r, g, b):
    return r > g + 80 and r > b + 80


def dark(r, g, b):
    return r + g + b < 200


def coin_shown(desktop):
    # The coin spins, edge-on in some frames: the most gold over a few frames counts.
    most = 0
    for _ in range(6):
        most = max(most, count(desktop.pixels(COIN), gold))
        time.sleep(0.07)
    return most > 1500


def answer_colour(desktop):
    coin = desktop.pixels(COIN)
    return count(coin, green), count(coin, red), count(coin, gold)


def wait_for_answer(desktop, what):
    deadline = time.time() + 5
    while time.time() < deadline:
        greens, reds, golds = answer_colour(desktop)
        if greens > 800 or reds > 800:
            return "yes" if greens > reds else "no"
        time.sleep(0.2)
    raise Failure("no answer after %s (green %d, red %d, gold %d)" % ((what,) + answer_colour(desktop)))


def cells(desktop, length):
    """The question's character cells as pixel lists, from the entry box."""
    pixels = desktop.pixels((TEXT_LEFT, TEXT_BAND[0], TEXT_LEFT + CELL * length, TEXT_BAND[1]))
    width = CELL * length
    rows = TEXT_BAND[1] - TEXT_BAND[0]
    return [[dark(*pixels[y * width + i * CELL + x]) for y in range(rows) for x in range(CELL)]
            for i in range(length)]


def scenario_play(desktop, program):
    desktop.forget_settings()
    desktop.start(program)
    name = desktop.run(["xdotool", "getwindowname", desktop.window]).strip()
    check(name == TITLE, "title %r" % name)
    desktop.grab("intro")
    check(count(desktop.pixels(LOGO), blue) > 1000, "the intro's logo is not shown")

    desktop.click(380, 20)  # focus, on no click area
    desktop.keys("Return")
    time.sleep(1.0)
    check(count(desktop.pixels(LOGO), blue) < 200, "Enter did not leave the intro")
    check(count(desktop.pixels(ASK_BUTTON), blue) > 100, "the question screen's ask button is missing")
    check(coin_shown(desktop), "the spinning coin is missing")

    question = "Kan jag åka och äta öl"
    desktop.type(question)
    desktop.grab("question")
    glyphs = cells(desktop, len(question))
    for index, character in enumerate(question):
        inked = any(glyphs[index])
        check(inked == (character != " "), "cell %d (%r) %s" % (index, character,
                                                                "is empty" if not inked else "has ink"))
    a_cells = [glyphs[i] for i, c in enumerate(question) if c == "a"]
    check(all(cell == a_cells[0] for cell in a_cells), "the a's are drawn differently")
    check(glyphs[question.index("å")] != a_cells[0], "å came out as a")
    check(glyphs[question.index("ä")] != a_cells[0], "ä came out as a")
    check(glyphs[question.index("ö")] != glyphs[question.index("o")], "ö came out as o")

    if desktop.reader:
        heard = desktop.read_accessible()
        # On the question screen the client area is the entry, named by the instruction.
        check(heard["name"] == SWEDISH_INSTRUCTION, "accessible name %r" % heard["name"])
        # xdotool's Shift may reach the game's key scan after the key (the glyph checks
        # above do not look at case either); the letters themselves must be the real ones.
        check(heard["value"].lower() == question.lower(), "accessible value %r" % heard["value"])
        # The instruction names the entry; the view itself says it no second time.
        check(heard["entry"] == SWEDISH_INSTRUCTION, "the entry's name %r" % heard["entry"])
        check(heard["description"] == "", "accessible description %r" % heard["description"])
        check(heard["children"] == 2 and heard["answer"] == "", "before asking: %r" % heard)

    desktop.keys("Return")
    first = wait_for_answer(desktop, "Enter")
    time.sleep(1.0)
    desktop.grab("answer")
    if desktop.reader:
        heard = desktop.read_accessible()
        expected = "Ja" if first == "yes" else "Nej"
        check(heard["answer"] == expected, "the answer %s reads %r" % (first, heard["answer"]))
        print("a screen reader reads %r, the question %r and the answer %r" % (heard["name"], question,
                                                                                heard["answer"]))

    # The first key of a new question prepares it; then the ask button answers it.
    desktop.type("Är det sant")
    check(coin_shown(desktop), "typing after an answer did not bring the coin back")
    desktop.click(376, 250)
    second = wait_for_answer(desktop, "a click on the ask button")
    print("answers: %s by Enter, %s by the ask button" % (first, second))


def scenario_dpi(desktop, program):
    # The desktop's density, as the display settings write it; wine reads it when its
    # processes start.
    desktop.wine_reg(["add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                      "/d", "192", "/f"])
    subprocess.run(["wineserver", "-w"], env=desktop.env, capture_output=True, timeout=60)
    desktop.forget_settings()
    desktop.scale = 2
    desktop.start(program)
    x, y, w, h = desktop.outer
    check(w - 2 * CLIENT_WIDTH < 20 and h - 2 * CLIENT_HEIGHT < 120,
          "the window is %d x %d for a %d x %d client area" % (w, h, 2 * CLIENT_WIDTH, 2 * CLIENT_HEIGHT))
    desktop.grab("dpi192-intro")
    # Each frame pixel is a 2 x 2 block of one colour.
    path = desktop.grab()
    raw = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (2 * 400, 2 * 320, desktop.origin[0],
                                                                      desktop.origin[1]),
                          "+repage", "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    row = 3 * 2 * 400
    mixed = 0
    for fy in range(0, 320, 3):
        for fx in range(0, 400, 3):
            i = (2 * fy) * row + 3 * (2 * fx)
            block = {raw[i:i + 3], raw[i + 3:i + 6], raw[i + row:i + row + 3], raw[i + row + 3:i + row + 6]}
            mixed += len(block) > 1
    check(mixed == 0, "%d frame pixels are not drawn as even 2 x 2 blocks" % mixed)
    check(count(desktop.pixels(LOGO), blue) > 1000, "the intro's logo is not shown at twice its size")
    # The buttons at twice their size: a black gap of 4 rows above the first.
    bar = desktop.pixels((402 + 20, 0, 402 + 120, 30))
    check(all(dark(*p) for p in bar[:100]), "no gap above the first button at twice its size")
    check(not all(dark(*p) for p in bar[100 * 10:100 * 11]), "no first button beside the frame")

    desktop.click(380, 20)  # focus, on no click area
    desktop.keys("Return")
    time.sleep(1.0)
    check(count(desktop.pixels(ASK_BUTTON), blue) > 100, "Enter did not bring the question screen")
    desktop.type("Blir det sol")
    desktop.click(376, 250)
    answer = wait_for_answer(desktop, "a click on the ask button at twice its size")
    desktop.grab("dpi192-answer")
    print("at 192 dpi the window is %d x %d; the ask button answered %s" % (w, h, answer))


LANGUAGE_ITEMS = {"swedish": (0, 0), "danish": (1, 1), "norwegian": (2, 2)}


def choose_language(desktop, name):
    position, _ = LANGUAGE_ITEMS[name]
    desktop.keys("F10", "Right", "Right", "Down")
    desktop.keys(*(["Down"] * position))
    desktop.keys("Return")
    time.sleep(0.8)


def scenario_language(desktop, program):
    desktop.forget_settings()
    desktop.start(program)
    desktop.click(380, 20)
    desktop.keys("Return")
    time.sleep(1.0)
    swedish_menu = desktop.menu_bar()
    swedish_text = desktop.pixels(WORLD_TEXT)
    seen = {"swedish": swedish_menu}
    for name in ("danish", "norwegian", "swedish"):
        choose_language(desktop, name)
        stored = desktop.setting("language")
        expected = "0x%x" % LANGUAGE_ITEMS[name][1]
        check(stored == ("REG_DWORD", expected), "%s: language stored as %r" % (name, stored))
        menu = desktop.menu_bar()
        text = desktop.pixels(WORLD_TEXT)
        if name == "swedish":
            check(menu == swedish_menu, "back in Swedish the menu differs from the first Swedish one")
            check(text == swedish_text, "back in Swedish the screen text differs")
        else:
            check(all(menu != other for other in seen.values()), "%s: the menu texts did not change" % name)
            check(text != swedish_text, "%s: the screen text did not change" % name)
            seen[name] = menu
            desktop.grab("menu-" + name)
    desktop.keys("F10", "Right", "Right", "Down")
    desktop.grab("language-menu")
    desktop.keys("Escape", "Escape")


def scenario_quit(desktop, program):
    desktop.forget_settings()
    desktop.start(program)
    check(desktop.setting("time") is None, "time stored before quitting")
    desktop.click(380, 20)
    # From the question screen: on the intro screen the Enter that picks the menu item
    # is also polled by the game as a start request, which replaces the quit command.
    desktop.keys("Return")
    time.sleep(1.0)
    desktop.keys("F10", "Down", "Down", "Down", "Down", "Return")
    check(desktop.wait_exit(10), "the program did not end after the quit item")
    stored = desktop.setting("time")
    check(stored is not None and stored[0] == "REG_DWORD", "time after quitting: %r" % (stored,))
    print("stored time:", stored[1])


def screen(desktop):
    ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=desktop.env,
                         capture_output=True, check=True).stdout
    return Screenshot(ppm)


def question_reads(desktop, want):
    """Whether the entry box reads `want` with nothing after it; also what it reads."""
    shot = screen(desktop)
    x, y = desktop.origin[0] + TEXT_LEFT, desktop.origin[1] + TEXT_BAND[0]
    spot = frame_text.find_text(shot, x, y, want, reach=2)
    if spot and frame_text.read_cell(shot, spot[0] + CELL * len(want), spot[1]) in (None, " "):
        return True, want
    return False, frame_text.read_text(shot, x, y, len(want) + 2)


def wait_for_question(desktop, want, what, seconds=5):
    """Waits until the entry box reads `want` with nothing after it; fails with `what`."""
    deadline = time.time() + seconds
    while True:
        ok, seen = question_reads(desktop, want)
        if ok:
            return
        check(time.time() < deadline, "%s: expected %r, the screen shows %r" % (what, want, seen))
        time.sleep(0.2)


def tap(desktop, x, y):
    """Press and release at the same instant, as a touchpad tap."""
    desktop.run(["xdotool", "mousemove", str(desktop.origin[0] + desktop.scale * x),
                  str(desktop.origin[1] + desktop.scale * y)])
    time.sleep(0.1)
    desktop.run(["xdotool", "click", "1"])
    time.sleep(0.3)


def scenario_clicks(desktop, program):
    desktop.forget_settings()
    # Wine hands web addresses to the first program of this list; this one only writes
    # them down.
    record = os.path.join(desktop.output, "record-url")
    opened = os.path.join(desktop.output, "opened-urls")
    with open(record, "w") as out:
        out.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % opened)
    os.chmod(record, 0o755)
    if os.path.exists(opened):
        os.remove(opened)
    desktop.wine_reg(["add", "HKCU\\Software\\Wine\\WineBrowser", "/v", "Browsers", "/d", record, "/f"])

    def urls():
        try:
            return open(opened).read().split()
        except FileNotFoundError:
            return []

    try:
        desktop.start(program)
        desktop.click(380, 20)  # focus, on no click area
        for count in range(1, 4):
            tap(desktop, 115, 115)
            deadline = time.time() + 10
            while len(urls()) < count:
                check(time.time() < deadline, "tap %d on the logo opened no page" % count)
                time.sleep(0.1)
        time.sleep(0.5)
        check(len(urls()) == 3, "3 taps on the logo opened %d pages" % len(urls()))
        print("3 taps on the logo opened:", urls()[-1])
        # Held, then released and pressed again within a few milliseconds, then released:
        # two clicks.
        desktop.run(["xdotool", "mousedown", "1", "sleep", "0.2", "mouseup", "1", "mousedown", "1",
                     "sleep", "0.2", "mouseup", "1"])
        deadline = time.time() + 10
        while len(urls()) < 5:
            check(time.time() < deadline, "a release and press between two steps opened %d pages, not 2"
                  % (len(urls()) - 3))
            time.sleep(0.1)
        print("a release and a press between two steps were two clicks")
        desktop.keys("Return")
        time.sleep(1.0)
        for round_number in range(1, desktop.rounds + 1):
            if round_number > 1:
                new_question(desktop)
            desktop.keys("j")
            tap(desktop, 376, 250)
            wait_for_answer(desktop, "zero-length click %d on the ask button" % round_number)
        print("zero-length clicks on the ask button asked, %d of %d" % (desktop.rounds, desktop.rounds))
        # The pointer rests on the ask button from here on: a click with no motion asks.
        new_question(desktop)
        desktop.keys("k")
        desktop.run(["xdotool", "click", "1"])
        print("a click with no motion after F1 and Enter asked:",
              wait_for_answer(desktop, "a click with no motion after F1 and Enter"))
        scenario_send_enter(desktop)
    finally:
        desktop.wine_reg(["delete", "HKCU\\Software\\Wine\\WineBrowser", "/v", "Browsers", "/f"],
                         check_result=False)


def scenario_sound(desktop, program):
    """The sounds through DirectSound, winepulse and a private PulseAudio server. The
    coin stop is seen on the screen (the answer's colours appear in its step), which
    the polling sees up to about 0.35 s late; the windows allow for that."""
    from pellvikdrive import pulse_sink

    def ask(pulse, letter):
        desktop.keys(letter)
        time.sleep(1.0)
        pulse.start_recording()
        time.sleep(0.6)
        asked = time.monotonic()
        desktop.run(["xdotool", "key", "Return"])
        answer = wait_for_answer(desktop, "Enter")
        seen = time.monotonic()
        time.sleep(1.8)
        return pulse.stop_recording(), asked, seen, answer

    def silent(recording, t0, t1, what):
        loud = recording.rms(t0, t1)
        check(loud < 30, "%s: sound (RMS %.0f)" % (what, loud))

    try:
        with pulse_sink.PulseSink() as pulse:
            desktop.env.update(pulse.env)
            desktop.forget_settings()
            desktop.start(program)
            desktop.click(380, 20)
            desktop.keys("Return")
            time.sleep(1.0)
            whirrs = 0
            for round, letter in enumerate("abcdef"):
                recording, asked, seen, answer = ask(pulse, letter)
                silent(recording, asked - 0.5, asked, "before asking")
                onset = recording.first_sound(asked, seen + 0.1, 100)
                check(onset is not None, "no sound after asking")
                if seen - 0.4 - (asked + 0.25) > 0.15:
                    whirr = recording.rms(asked + 0.25, seen - 0.4)
                    check(whirr > 300, "no whirr while the coin spins (RMS %.0f)" % whirr)
                    whirrs += 1
                start, end = seen + 0.05, seen + 0.25
                loud = recording.rms(start, end)
                check(loud > 300, "no answer sound (RMS %.0f)" % loud)
                high = recording.strength(start, end, 1046.5) + recording.strength(start, end, 1568.0)
                low = max(recording.strength(start, end, f) for f in range(195, 225, 5))
                if answer == "yes":
                    check(high > 2 * low, "yes without its chime (high %.0f, low %.0f)" % (high, low))
                else:
                    check(low > 2 * high, "no without its low tone (high %.0f, low %.0f)" % (high, low))
                silent(recording, seen + 1.1, seen + 1.7, "after the answer's sound")
                print("question %d: sound %.0f ms after the key, whirr, then the %s sound"
                      % (round + 1, 1000 * (onset - asked), answer))
                if whirrs >= 1 and round >= 1:
                    break
            check(whirrs >= 1, "the coin always stopped too soon to hear the whirr alone")

            desktop.keys("F10", "Down", "Down", "Down", "Return")
            time.sleep(0.5)
            check(desktop.setting("sound") == ("REG_DWORD", "0x0"), "sound setting %r" % (desktop.setting("sound"),))
            recording, asked, seen, _ = ask(pulse, "g")
            silent(recording, asked - 0.5, seen + 1.7, "switched off")
            print("switched off from the menu: silent, and stored")
            # Closed with Alt+F4, not the quit item: an Enter that ends the program is
            # released after its window is gone, and wine then keeps it held for the
            # next start, which waits for its release.
            desktop.keys("alt+F4")
            check(desktop.wait_exit(10), "the program did not end")

            desktop.start(program)
            desktop.click(380, 20)
            desktop.keys("Return")
            time.sleep(1.0)
            recording, asked, seen, _ = ask(pulse, "h")
            silent(recording, asked - 0.5, seen + 1.7, "after a restart")
            print("still silent after a restart")
            desktop.keys("alt+F4")
            check(desktop.wait_exit(10), "the restarted program did not end")
    except pulse_sink.Failure as failure:
        raise Failure(str(failure))


def new_question(desktop):
    """F1 and Enter: the intro, then an empty question screen."""
    desktop.keys("F1")
    time.sleep(0.5)
    desktop.keys("Return")
    time.sleep(0.8)


def scenario_send_enter(desktop):
    """Enter in the send-game dialog, and Enter on the No of its question, belong to the
    dialog: the question typed before it is not asked."""
    new_question(desktop)
    desktop.keys("q")
    check(question_reads(desktop, "q")[0], "the question before the dialog: %r" % (question_reads(desktop, "q"),))
    desktop.click(470, 64)  # the send-game button
    dialog = wait_for_window(desktop, "Skicka Pellvik till en vän")
    desktop.run(["xdotool", "windowactivate", dialog], check_result=False)
    time.sleep(0.5)
    # Enter on the button that has the focus: Cancel closes the dialog at once; Send asks
    # whether to send to more friends, and Enter on its No closes the dialog.
    desktop.keys("Return")
    deadline = time.time() + 10
    while find_window(desktop, "Skicka Pellvik till en vän"):
        check(time.time() < deadline, "the send-game dialog did not close")
        if find_window(desktop, "Spelet är nu skickat"):
            desktop.keys("Tab", "Return")
        time.sleep(0.2)
    time.sleep(3.0)
    greens, reds, _ = answer_colour(desktop)
    check(greens < 800 and reds < 800 and question_reads(desktop, "q")[0],
          "Enter in the send-game dialog reached the game (green %d, red %d)" % (greens, reds))
    print("Enter in the send-game dialog stayed there: the question was not asked")


def find_window(desktop, title):
    for window in desktop.run(["xdotool", "search", "--name", title], check_result=False).split():
        if desktop.run(["xdotool", "getwindowname", window], check_result=False).strip() == title:
            return window
    return None


def wait_for_window(desktop, title, seconds=10):
    deadline = time.time() + seconds
    while True:
        window = find_window(desktop, title)
        if window:
            return window
        check(time.time() < deadline, "no window %r appeared" % title)
        time.sleep(0.2)


def scenario_restart(desktop, program):
    """Quit by the menu with Enter, start again at once: the window comes within 2 s.
    (Wine goes on reporting Enter held for a while after such a quit.)"""
    desktop.forget_settings()
    for round_number in range(1, desktop.rounds + 1):
        began = time.time()
        desktop.start(program)
        if round_number > 1:
            # desktop.start waits a second for the first frames after it found the window.
            waited = time.time() - began - 1.0
            check(waited < 2.0, "round %d: the window took %.1f s to appear" % (round_number, waited))
        desktop.click(380, 20)
        desktop.keys("Return")
        time.sleep(1.0)
        desktop.keys("F10", "Down", "Down", "Down", "Down", "Return")
        check(desktop.wait_exit(10), "round %d: the program did not end after the quit item" % round_number)
    print("quit by the menu with Enter and started again at once: the window came in time, %d of %d"
          % (desktop.rounds, desktop.rounds))


def scenario_stream(desktop, program, layout, rounds):
    """A quick typist's stream under wine: 20, 30 and 50 ms between keys and key rollover."""
    desktop.forget_settings()
    desktop.start(program)
    desktop.click(380, 20)
    desktop.keys("Return")
    time.sleep(1.0)
    keysyms = keyboard.layout_keysyms(desktop)

    want = keyboard.expected(keyboard.STREAM_TEXT, layout)
    first = True
    for delay in keyboard.STREAM_DELAYS_MS:
        for round_number in range(1, rounds + 1):
            if not first:
                new_question(desktop)
            first = False
            keyboard.type_text(desktop, keyboard.STREAM_TEXT, delay, keysyms)
            wait_for_question(desktop, want, "%s, %d ms apart, round %d" % (layout, delay, round_number))
        print("%s: %r typed %d ms apart arrived whole, %d times in a row"
              % (layout, keyboard.STREAM_TEXT, delay, rounds))
    for round_number in range(1, rounds + 1):
        new_question(desktop)
        keyboard.rollover(desktop, keyboard.ROLLOVER_TEXT)
        wait_for_question(desktop, keyboard.ROLLOVER_TEXT, "%s, rollover, round %d" % (layout, round_number))
    print("%s: %r with key rollover arrived whole, %d times in a row" % (layout, keyboard.ROLLOVER_TEXT, rounds))


def scenario_typing(desktop, program, layout, rounds):
    desktop.forget_settings()
    desktop.start(program)
    desktop.click(380, 20)
    desktop.keys("Return")
    time.sleep(1.0)
    want = keyboard.expected(keyboard.TEXT, layout)
    keysyms = keyboard.layout_keysyms(desktop)
    for round_number in range(1, rounds + 1):
        if round_number > 1:
            desktop.keys("F1")
            desktop.keys("Return")
            time.sleep(0.5)
            shot = screen(desktop)
            first = frame_text.read_cell(shot, desktop.origin[0] + TEXT_LEFT, desktop.origin[1] + TEXT_BAND[0])
            check(first in (None, " "), "the new question is not empty: %r" % first)
        keyboard.type_text(desktop, keyboard.TEXT, WINE_TYPING_DELAY_MS, keysyms)
        wait_for_question(desktop, want, "%s, round %d" % (layout, round_number))
    desktop.grab("typed-" + layout)
    print("%s: %r arrived whole as %r, %d times in a row" % (layout, keyboard.TEXT, want, rounds))


def uneven_blocks(desktop, scale):
    """How many sampled frame pixels are not drawn as an even scale x scale block."""
    path = desktop.grab()
    raw = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (scale * 400, scale * 320, desktop.origin[0],
                                                                      desktop.origin[1]),
                          "+repage", "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    row = 3 * scale * 400
    uneven = 0
    for fy in range(0, 320, 3):
        for fx in range(0, 400, 3):
            i = (scale * fy) * row + 3 * (scale * fx)
            block = {raw[i + dy * row + 3 * dx:i + dy * row + 3 * dx + 3] for dy in range(scale) for dx in range(scale)}
            uneven += len(block) > 1
    return uneven


def window_geometry(desktop):
    """The program's X window (the menu bar and the client area) as x, y, width, height."""
    desktop.locate()
    return desktop.outer


def scenario_maximise(desktop, program):
    # Under a window manager, as on a Linux desktop: wine leaves the frame to openbox.
    desktop.wine_reg(["add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "Y", "/f"])
    manager = subprocess.Popen(["openbox"], env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 20
        while desktop.run(["wmctrl", "-m"], check_result=False) == "":
            check(time.monotonic() < deadline and manager.poll() is None, "openbox did not start")
            time.sleep(0.2)
        desktop.start(program)
        x, y, width, height = window_geometry(desktop)
        menu = height - CLIENT_HEIGHT
        check(width == CLIENT_WIDTH and 0 < menu < 40, "the window is %d x %d" % (width, height))
        actions = desktop.run(["xprop", "-id", desktop.window, "_NET_WM_ALLOWED_ACTIONS"])
        check("_NET_WM_ACTION_MAXIMIZE_HORZ" in actions, "the window manager does not offer maximise: " + actions)
        # Sized by the manager (a drag on the border): the frame at its scale, centred.
        desktop.run(["wmctrl", "-i", "-r", desktop.window, "-e", "0,-1,-1,800,600"])
        deadline = time.monotonic() + 15
        while window_geometry(desktop)[2] != 800:
            check(time.monotonic() < deadline, "the window manager did not size the window: %r" % (desktop.outer,))
            time.sleep(0.3)
        time.sleep(1.0)
        x, y, width, height = window_geometry(desktop)
        desktop.origin = (x + (width - CLIENT_WIDTH) // 2, y + menu + (height - menu - CLIENT_HEIGHT) // 2)
        check(count(desktop.pixels(LOGO), blue) > 1000, "the logo is not centred in the window sized by hand")

        desktop.run(["wmctrl", "-i", "-r", desktop.window, "-b", "add,maximized_vert,maximized_horz"])
        deadline = time.monotonic() + 15
        while window_geometry(desktop)[2] != SCREEN[0]:
            check(time.monotonic() < deadline, "maximise did not fill the screen: %r" % (desktop.outer,))
            time.sleep(0.3)
        time.sleep(1.0)
        x, y, width, height = window_geometry(desktop)
        # The largest whole multiple of frame and buttons that fits, centred under the menu.
        client_height = height - menu
        scale = min(width // CLIENT_WIDTH, client_height // CLIENT_HEIGHT)
        check(scale == 2, "a %d x %d client area gives scale %d" % (width, client_height, scale))
        desktop.scale = scale
        desktop.origin = (x + (width - scale * CLIENT_WIDTH) // 2, y + menu + (client_height - scale * CLIENT_HEIGHT) // 2)
        uneven = uneven_blocks(desktop, scale)
        check(uneven == 0, "%d frame pixels are not even %d x %d blocks when maximised" % (uneven, scale, scale))
        check(count(desktop.pixels(LOGO), blue) > 1000, "the logo is not at its place at twice its size")
        shot = desktop.grab()
        desktop.run(["convert", shot, os.path.join(desktop.output, "screenshot-windows-maximised.png")])
        # The game goes on at the new size: Enter brings the question screen.
        desktop.click(380, 20)
        desktop.keys("Return")
        time.sleep(1.0)
        check(count(desktop.pixels(ASK_BUTTON), blue) > 100, "Enter did not bring the question screen when maximised")

        desktop.scale = 1
        desktop.run(["wmctrl", "-i", "-r", desktop.window, "-b", "remove,maximized_vert,maximized_horz"])
        deadline = time.monotonic() + 15
        while window_geometry(desktop)[2] != CLIENT_WIDTH:
            check(time.monotonic() < deadline, "unmaximise did not give the window its size: %r" % (desktop.outer,))
            time.sleep(0.3)
        time.sleep(1.0)
        check(window_geometry(desktop)[3] == CLIENT_HEIGHT + menu, "restored to %r" % (desktop.outer,))
        check(count(desktop.pixels(ASK_BUTTON), blue) > 100, "the question screen is not back at its size")
        print("maximised under openbox: scale %d on %d x %d, and back to %d x %d" %
              (scale, SCREEN[0], SCREEN[1], CLIENT_WIDTH, CLIENT_HEIGHT))
    finally:
        if desktop.program and desktop.program.poll() is None:
            desktop.program.kill()
        manager.kill()
        manager.wait()


SCREEN = (1280, 800)


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def scenario_keyboard(desktop, program):
    """A screen-reader user's keyboard, read through MSAA by the reader program, whose
    out-of-context WinEvent hook is set before the game starts: the intro's text (with
    its prompt) and the instruction each reach the reader once; the two captioned buttons
    are Tab stops after the game view, the blank filler is invisible to readers; Tab goes
    to the buttons and back, and the reader ends on the entry; Enter presses a focused
    button; Alt+F opens the first menu."""
    check(desktop.reader, "the keyboard scenario needs the reader program")
    desktop.forget_settings()
    log = os.path.join(desktop.output, "winevents.txt")
    for stale in (log, log + ".stop"):
        if os.path.exists(stale):
            os.remove(stale)
    listener = subprocess.Popen(["wine", desktop.reader, "events", wine_path(log)], env=desktop.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 30
    while not (os.path.exists(log) and "hooked" in open(log).read()):
        check(time.time() < deadline and listener.poll() is None, "the reader's hook was not set")
        time.sleep(0.2)

    def heard():
        return [line.rstrip("\r\n") for line in open(log, encoding="utf-8", errors="replace")][1:]

    def after(press, settle=1.0):
        before = len(heard())
        press()
        time.sleep(settle)
        return heard()[before:]

    def focused(lines):
        """The objects that took the focus, as "child role name"; events whose object
        was gone when read (a closed dialog's) left out."""
        return [line.split(" | ")[0][len("focus "):] for line in lines
                if line.startswith("focus ") and len(line.split(" ")) > 3]

    entry = "0 42 " + SWEDISH_INSTRUCTION  # the client area as the entry: ROLE_SYSTEM_TEXT
    try:
        desktop.start(program)
        time.sleep(1.5)
        intro = SWEDISH_DISCLAIMER + " Tryck Enter"
        told = [line for line in heard() if intro in line]
        check(len(told) == 1, "the intro's text reached the reader %d times: %r" % (len(told), heard()))

        controls = desktop.run(["wine", desktop.reader, "controls"]).replace("\r", "").strip().split("\n")
        stops = [line.split(" ", 3)[3] for line in controls if line.split(" ")[2] == "1"]
        check(len(stops) == 2 and stops[0] and stops[1] == "Skicka Pellvik till en vän",
              "the Tab stops: %r" % controls)
        hidden = [line for line in controls if int(line.split(" ")[1]) & 0x8000]  # STATE_SYSTEM_INVISIBLE
        check(len(hidden) == 1 and hidden[0].split(" ")[2] == "0", "hidden from readers: %r" % controls)
        print("Tab stops %r; the blank filler is invisible to readers" % stops)

        lines = after(lambda: desktop.keys("Return"))
        check(focused(lines) == [entry], "after the switch the reader is on %r" % lines)
        said = [line for line in lines if SWEDISH_INSTRUCTION in line]
        check(len(said) == 1, "the instruction reached the reader %d times: %r" % (len(said), lines))

        for press, want in (("Tab", stops[0]), ("Tab", stops[1]), ("Tab", None), ("shift+Tab", stops[1])):
            moved = focused(after(lambda: desktop.keys(press)))
            check(moved == ["0 10 " + want if want else entry], "%s: the focus went to %r" % (press, moved))
        print("Tab: %r, %r, the entry; Shift+Tab: %r" % (stops[0], stops[1], stops[1]))

        after(lambda: desktop.keys("Return"), 2.0)
        dialogs = desktop.run(["xdotool", "search", "--name", "Skicka Pellvik till en vän"],
                              check_result=False).split()
        check(dialogs, "Enter on the focused send button opened no dialog")
        moved = focused(after(lambda: desktop.keys("Escape"), 2.0))
        check(moved[-1:] == [entry], "after the dialog the focus went to %r" % moved)
        print("Enter pressed the send button; after its dialog the reader is on the entry")

        corner = (0, 0, 115, 60)
        before = desktop.pixels(corner)
        desktop.keys("alt+f")
        time.sleep(0.5)
        opened = desktop.pixels(corner)
        desktop.grab("alt-f")
        changed = sum(1 for a, b in zip(before, opened) if a != b)
        check(changed > 500, "Alt+F opened no menu (%d pixels changed)" % changed)
        desktop.keys("Escape", "Escape")
        time.sleep(0.5)
        check(desktop.pixels(corner) == before, "Escape left the menu open")
        # A key held with Alt is a shortcut: the F went to the menu, not into the question.
        desktop.keys("j")
        time.sleep(0.5)
        ok, seen = question_reads(desktop, "j")
        check(ok, "after Alt+F and a j the question reads %r" % seen)
        print("Alt+F opened the Fråga menu and typed nothing; Escape closed it")
    finally:
        open(log + ".stop", "w").close()
        try:
            listener.wait(10)
        except subprocess.TimeoutExpired:
            listener.kill()


SCENARIOS = {"play": scenario_play, "keyboard": scenario_keyboard, "language": scenario_language,
             "quit": scenario_quit, "clicks": scenario_clicks, "dpi": scenario_dpi,
             "maximise": scenario_maximise, "sound": scenario_sound, "restart": scenario_restart}
# Scenarios that take a number of rounds in place of the reader (how often a click
# asks, how often the program quits and starts again).
ROUNDED = {"clicks": 3, "restart": 3}


def main():
    layout = None
    reader = None
    stream = False
    rounds = ROUNDED.get(sys.argv[1], 1) if len(sys.argv) > 1 else 1
    if len(sys.argv) in (5, 6) and sys.argv[1].startswith(("typing-", "stream-")):
        stream = sys.argv[1].startswith("stream-")
        layout = sys.argv[1][len("typing-"):]
        rounds = int(sys.argv[5]) if len(sys.argv) == 6 else 20
        if layout not in keyboard.NOT_ON_LAYOUT:
            print(__doc__)
            return 2
    elif len(sys.argv) not in (5, 6) or sys.argv[1] not in SCENARIOS:
        print(__doc__)
        return 2
    elif sys.argv[1] in ROUNDED:
        rounds = int(sys.argv[5]) if len(sys.argv) == 6 else rounds
    else:
        reader = sys.argv[5] if len(sys.argv) == 6 else None
    scenario, program, prefix, output = sys.argv[1:5]
    for tool in ("Xvfb", "xdotool", "xwininfo", "setxkbmap", "import", "wine"):
        if not shutil.which(tool):
            print("missing tool:", tool)
            return 1
    os.makedirs(output, exist_ok=True)
    # Room for the window at twice its size.
    size = {"dpi": "1600x1000", "maximise": "%dx%d" % SCREEN}.get(scenario, "1024x768")
    desktop = Desktop(os.path.abspath(prefix), output, layout or "se", size)
    desktop.reader = reader
    desktop.rounds = rounds
    try:
        if stream:
            scenario_stream(desktop, program, layout, rounds)
        elif layout:
            scenario_typing(desktop, program, layout, rounds)
        else:
            SCENARIOS[scenario](desktop, program)
    except Failure as failure:
        desktop.grab("failure-" + scenario)
        print("FAILED:", failure)
        return 1
    finally:
        desktop.close()
    print("passed:", scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
