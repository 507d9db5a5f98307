#!/usr/bin/python3
"""The web program in a real headless Chromium, driven through WebDriver (Selenium) and
the browser's own input pipeline (DevTools Input events, which reach the page as trusted
key, mouse and touch events).

    PYTHONPATH=tools /usr/bin/python3 tests/web/web_test.py --site build/web/site [--shots docs]

The page is served from the built static folder by Python's http.server on 127.0.0.1.
Frame-exact checks open the page on its virtual clock (?clock=virtual) and replay the
golden scripts of docs/golden with real input events between the passes; the other
checks run on the real clock as a player meets the page.
"""
import argparse
import base64
import http.server
import os
import shutil
import struct
import sys
import tempfile
import threading
import time
import unittest
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GOLDEN = os.path.join(ROOT, "docs", "golden")
ARGS = argparse.Namespace(site=os.path.join(ROOT, "build", "web", "site"), shots="")

try:
    from selenium import webdriver
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    HAVE_SELENIUM = True
except ImportError:  # reported as a skip below
    HAVE_SELENIUM = False

from pellvikdrive.webpage import Site, start_browser

FRAME_W, FRAME_H = 400, 320
SERVICE = "http://spel.vorra.example"

# ---------------------------------------------------------------------------------------
# PNG frames (the golden frames are 8-bit RGB, as the replay tool writes them)


def read_png_rgb(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and colour in (2, 6), (path, depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        prev = line
    rgb = bytearray()
    for line in rows:
        if channels == 3:
            rgb += line
        else:
            for x in range(width):
                rgb += line[x * 4:x * 4 + 3]
    return width, height, bytes(rgb)


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


# ---------------------------------------------------------------------------------------
# Keys as a Swedish keyboard sends them: (DOM code, key without Shift, key with Shift)

SWEDISH = {}
for _c in "abcdefghijklmnopqrstuvwxyz":
    SWEDISH[_c] = ("Key" + _c.upper(), _c, _c.upper())
for _d, _s in zip("1234567890", "!\"#¤%&/()="):
    SWEDISH[_d] = ("Digit" + _d, _d, _s)
SWEDISH.update({
    " ": ("Space", " ", " "), "å": ("BracketLeft", "å", "Å"), "ä": ("Quote", "ä", "Ä"),
    "ö": ("Semicolon", "ö", "Ö"), "+": ("Minus", "+", "?"), ",": ("Comma", ",", ";"),
    ".": ("Period", ".", ":"), "-": ("Slash", "-", "_"), "'": ("Backslash", "'", "*"),
})
NAMED = {"Return": ("Enter", "Enter", 13), "BackSpace": ("Backspace", "Backspace", 8),
         "space": ("Space", " ", 32), "F1": ("F1", "F1", 112), "Left": ("ArrowLeft", "ArrowLeft", 37),
         "Right": ("ArrowRight", "ArrowRight", 39), "Up": ("ArrowUp", "ArrowUp", 38),
         "Down": ("ArrowDown", "ArrowDown", 40), "Tab": ("Tab", "Tab", 9), "Escape": ("Escape", "Escape", 27),
         "F10": ("F10", "F10", 121), "Alt": ("AltLeft", "Alt", 18)}
NAME_CHARS = {"aring": "å", "adiaeresis": "ä", "odiaeresis": "ö", "plus": "+", "comma": ",",
              "minus": "-", "period": ".", "apostrophe": "'"}


def stroke_for(ch):
    """(plain character of the key, whether Shift is needed) for a character to type."""
    for plain, (_, lower, upper) in SWEDISH.items():
        if ch == lower:
            return plain, False
        if ch == upper and upper != lower:
            return plain, True
    raise ValueError("cannot type %r" % ch)


class Keyboard:
    """Key events through the browser's input pipeline, with the Shift state kept."""

    def __init__(self, driver):
        self.driver = driver
        self.shift = False

    def _send(self, kind, code, key, vk=0, text=None):
        params = {"type": kind, "code": code, "key": key, "modifiers": 8 if self.shift else 0,
                  "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
        if text is not None and kind == "keyDown":
            params["text"] = text
            params["unmodifiedText"] = text
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", params)

    def shift_down(self):
        self.shift = True
        self._send("rawKeyDown", "ShiftLeft", "Shift", 16)

    def shift_up(self):
        self.shift = False
        self._send("keyUp", "ShiftLeft", "Shift", 16)

    def press(self, name):
        if name == "Shift":
            return self.shift_down()
        code, key, vk, text = self._parts(name)
        self._send("keyDown", code, key, vk, text)

    def release(self, name):
        if name == "Shift":
            return self.shift_up()
        code, key, vk, _ = self._parts(name)
        self._send("keyUp", code, key, vk)

    def tap(self, name):
        self.press(name)
        self.release(name)

    def _parts(self, name):
        if name in NAMED:
            code, key, vk = NAMED[name]
            return code, key, vk, "\r" if key == "Enter" else (" " if key == " " else None)
        plain = NAME_CHARS.get(name, name)
        code, lower, upper = SWEDISH[plain]
        key = upper if self.shift else lower
        vk = ord(upper) if len(upper) == 1 and upper.isascii() and upper.isalnum() else 0
        return code, key, vk, key

    def type_now(self, text):
        """Types on the real clock as a quick typist: each key pressed and released at once,
        the next one after the program has taken a step (two keys in one step would be
        read in the table's order, not the typing order)."""
        for ch in text:
            plain, shift = stroke_for(ch)
            steps = self.driver.execute_script("return PellvikPage.test.stepsTaken()")
            if shift:
                self.shift_down()
            self.tap(plain)
            if shift:
                self.shift_up()
            end = time.time() + 5
            while time.time() < end and self.driver.execute_script(
                    "return PellvikPage.test.stepsTaken()") < steps + 2:
                time.sleep(0.01)


# ---------------------------------------------------------------------------------------
# The replay scripts of docs/golden, as the replay tool reads them

KEY_INTERVAL_MS = 40


def parse_script(path):
    events, seed = [], None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split(" ")
            if words[0] == "seed":
                seed = int(words[1])
                continue
            at, action, rest = int(words[0]), words[1], words[2:]
            if action in ("press", "release", "tap"):
                events.append((at, action, rest[0]))
            elif action == "type":
                t = at
                for ch in " ".join(rest):
                    plain, shift = stroke_for(ch)
                    if shift:
                        events.append((t, "press", "Shift"))
                    events.append((t, "tap", plain))
                    if shift:
                        events.append((t + KEY_INTERVAL_MS, "release", "Shift"))
                    t += KEY_INTERVAL_MS
            elif action in ("move", "click"):
                events.append((at, "move", (int(rest[0]), int(rest[1]))))
                if action == "click":
                    events.append((at, "down", None))
                    events.append((at + KEY_INTERVAL_MS, "up", None))
            elif action in ("down", "up"):
                events.append((at, action, None))
            elif action == "shot":
                events.append((at, "shot", rest[0]))
            else:
                raise ValueError("action %s is not replayed here" % action)
    # The replay tool keeps the order of the lines for events of the same time.
    events.sort(key=lambda e: e[0])
    return seed, events


# ---------------------------------------------------------------------------------------
# The served folder and the browser


def tools_missing():
    if not HAVE_SELENIUM:
        return "python3-selenium is not installed"
    if not (shutil.which("chromium") or os.path.exists("/usr/bin/chromium")):
        return "chromium is not installed"
    if not (shutil.which("chromedriver") or os.path.exists("/usr/bin/chromedriver")):
        return "chromium-driver is not installed"
    if not os.path.exists(os.path.join(ARGS.site, "pellvik.wasm")):
        return "the web program is not built in " + ARGS.site
    return None


class PageTest(unittest.TestCase):
    """One browser and one served folder for the tests of a class; a fresh profile each."""

    @classmethod
    def setUpClass(cls):
        why = tools_missing()
        if why:
            raise unittest.SkipTest(why)
        cls.site = Site(ARGS.site)

    @classmethod
    def tearDownClass(cls):
        cls.site.close()

    def setUp(self):
        self.profile = tempfile.mkdtemp(prefix="pellvik-web-")
        self.driver = start_browser(self.profile, **self.browser_options())
        self.keyboard = Keyboard(self.driver)

    def tearDown(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def browser_options(self):
        return {}

    def open(self, query=""):
        self.driver.get(self.site.url + "index.html" + query)
        if "clock=virtual" in query:
            self.wait_for("return !!(window.PellvikPage && PellvikPage.test.started())")
        else:
            # The intro takes keys once it has had its first steps: the poll right after
            # the switch to it is ignored, and a key pressed before it would be lost.
            self.wait_for("return !!(window.PellvikPage && PellvikPage.firstFrameTime())"
                          " && PellvikPage.test.stepsTaken() >= 3")

    def wait_for(self, script, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            value = self.driver.execute_script(script)
            if value:
                return value
            time.sleep(0.05)
        self.fail("timed out waiting for: " + script)

    def canvas_rgb(self):
        data = self.driver.execute_script("""
            const c = document.getElementById('frame');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return btoa(s);""")
        return base64.b64decode(data)

    def frame_point(self, x, y):
        """Viewport coordinates of the middle of frame pixel (x, y)."""
        r = self.driver.execute_script(
            "const r = document.getElementById('frame').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        return (r[0] + (x + 0.5) * r[2] / FRAME_W, r[1] + (y + 0.5) * r[3] / FRAME_H)

    def mouse(self, kind, x, y):
        px, py = self.frame_point(x, y)
        params = {"type": kind, "x": px, "y": py}
        if kind != "mouseMoved":
            params.update(button="left", clickCount=1, buttons=1 if kind == "mousePressed" else 0)
        self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", params)

    def tap(self, x, y):
        px, py = self.frame_point(x, y)
        point = [{"x": px, "y": py, "id": 1}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def run_until(self, ms):
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "PellvikPage.test.runUntil(arguments[0]).then(done);", ms)

    def screenshot(self, name):
        if ARGS.shots:
            self.driver.save_screenshot(os.path.join(ARGS.shots, name))

    def wait_for_question_screen(self):
        # The question screen is up when its entry is offered to screen readers; its first
        # key scan after that only discards what was pressed before.
        self.wait_for("return !document.getElementById('typing').disabled")
        start = self.driver.execute_script("return PellvikPage.test.stepsTaken()")
        self.wait_for("return PellvikPage.test.stepsTaken() >= %d" % (start + 3))

    def menu_texts(self):
        return self.driver.execute_script(
            "return [...document.querySelectorAll('#menubar .menu-head')].map(e => e.textContent)")


class GoldenFrames(PageTest):
    """The canvas shows, pixel for pixel, the frames the replay tool writes for the same
    seed and script, with the script's keys and pointer moves sent as real events."""

    def replay(self, name):
        seed, events = parse_script(os.path.join(GOLDEN, name + ".txt"))
        self.open("?clock=virtual&seed=%d" % (seed or 0))
        last_point = (0, 0)
        shots = 0
        for at, action, arg in events:
            self.run_until(at)
            if action == "tap":
                self.keyboard.tap(arg)
            elif action == "press":
                self.keyboard.press(arg)
            elif action == "release":
                self.keyboard.release(arg)
            elif action == "move":
                last_point = arg
                self.mouse("mouseMoved", *arg)
            elif action == "down":
                self.mouse("mousePressed", *last_point)
            elif action == "up":
                self.mouse("mouseReleased", *last_point)
            elif action == "shot":
                width, height, golden = read_png_rgb(os.path.join(GOLDEN, arg))
                self.assertEqual((width, height), (FRAME_W, FRAME_H))
                shown = self.canvas_rgb()
                self.assertEqual(differing_pixels(shown, golden), 0,
                                 "%s differs from the golden %s" % (name, arg))
                shots += 1
        self.assertGreater(shots, 0)

    def test_intro_and_the_logo_under_the_pointer(self):
        self.replay("intro")

    def test_a_question_typed_with_swedish_letters(self):
        self.replay("typed")

    def test_asked_with_enter_answers_yes(self):
        self.replay("yes")

    def test_asked_with_the_ask_button_answers_no(self):
        self.replay("no")


class SoundInThePage(PageTest):
    """The page's sounds as the page's test hook reports them: which the program started,
    in order, and the switch in the game menu honoured and kept with the settings. The
    golden scripts run unchanged, so the sounds change no frame."""

    TICK, WHIRR, YES, NO = 3, 0, 1, 2
    replay = GoldenFrames.replay

    def plays(self):
        return self.driver.execute_script(
            "return PellvikSound.test.events().filter(e => e.action === 'play').map(e => e.id)")

    def sound_item(self):
        return self.driver.find_element(By.CSS_SELECTOR, "#menubar [data-command='40040']")

    def switch_sound(self):
        self.driver.find_element(By.CSS_SELECTOR, "#menubar .menu:nth-child(1) .menu-head").click()
        self.sound_item().click()
        # On the virtual clock the command is carried out in the next pass.
        self.run_until(self.driver.execute_script("return PellvikPage.test.elapsed()") + 80)

    def test_the_intro_ticks_the_question_whirrs_and_the_answer_sounds(self):
        for script, answer in (("yes", self.YES), ("no", self.NO)):
            with self.subTest(script):
                self.replay(script)
                # The intro's Enter, then the ask (Enter or the button) with the whirr,
                # then the answer's sound at the coin stop.
                self.assertEqual(self.plays(), [self.TICK, self.TICK, self.WHIRR, answer])
                self.assertNotEqual(self.driver.execute_script("return PellvikSound.test.state()"), "none",
                                    "no audio context after the first key")
                self.assertEqual(self.sound_item().get_attribute("aria-checked"), "true")

    def test_the_sound_switch_silences_the_page_and_is_kept_after_a_reload(self):
        self.open("?clock=virtual&seed=2")
        self.switch_sound()
        self.assertEqual(self.sound_item().get_attribute("aria-checked"), "false")
        self.assertEqual(self.driver.execute_script("return localStorage.getItem('sound')"), "dword:00000000")
        self.replay("yes")
        self.assertEqual(self.plays(), [])
        self.assertEqual(self.sound_item().get_attribute("aria-checked"), "false", "not kept after a reload")
        self.switch_sound()
        self.assertEqual(self.sound_item().get_attribute("aria-checked"), "true")
        self.assertEqual(self.driver.execute_script("return localStorage.getItem('sound')"), "dword:00000001")


class PlayerSession(PageTest):
    """The page on the real clock, as a player meets it."""

    def start_question(self, seed, question):
        self.open("?seed=%d" % seed)
        # Enter through WebDriver's own key actions, at the intro screen.
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.wait_for_question_screen()
        self.keyboard.type_now(question)
        time.sleep(0.2)

    def wait_for_answer(self, golden_name):
        # The answer screen stands still once the answer word is printed: the whole frame
        # then equals the golden one of the same question and seed.
        _, _, golden = read_png_rgb(os.path.join(GOLDEN, golden_name))
        end = time.time() + 8
        while time.time() < end:
            if differing_pixels(self.canvas_rgb(), golden) == 0:
                return
            time.sleep(0.1)
        self.screenshot("failed-" + golden_name)
        self.fail("the canvas never showed the answer of " + golden_name)

    def test_asking_by_enter_by_click_and_by_touch(self):
        # The seed, question and answer frame of a golden script, and how it is asked.
        cases = [(2, "Får jag en häst på min födelsedag?", "enter", "yes.png"),
                 (1, "Blir det sol i morgon?", "click", "no.png")]
        for seed, question, how, golden in cases:
            with self.subTest(how=how):
                self.start_question(seed, question)
                if how == "enter":
                    self.keyboard.tap("Return")
                else:
                    self.mouse("mouseMoved", 377, 250)
                    self.mouse("mousePressed", 377, 250)
                    self.mouse("mouseReleased", 377, 250)
                if how == "enter":
                    self.screenshot("screenshot-web-question.png")
                self.wait_for_answer(golden)
                self.screenshot("screenshot-web-answer-%s.png" % how)
                # Screen readers: the question in the labelled field, the word in the live region.
                spoken = self.driver.execute_script(
                    "const t = document.getElementById('typing');"
                    "return [t.value, t.getAttribute('aria-label'),"
                    " document.getElementById('answer').textContent,"
                    " document.getElementById('answer').getAttribute('aria-live')]")
                self.assertEqual(spoken[0], question)
                self.assertTrue(spoken[1].startswith("Skriv in din fråga"), spoken[1])
                self.assertEqual(spoken[2], "Ja" if golden == "yes.png" else "Nej")
                self.assertEqual(spoken[3], "polite")

    def test_typing_reaches_the_canvas(self):
        self.open("?seed=1")
        self.screenshot("screenshot-web-intro.png")
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.wait_for_question_screen()
        before = self.canvas_rgb()
        self.keyboard.type_now("åäö")
        time.sleep(0.2)
        self.assertNotEqual(self.canvas_rgb(), before, "typed letters did not show")

    def test_language_choice_is_kept_after_a_reload(self):
        self.open()
        self.assertEqual(self.menu_texts()[0], "Fråga")
        self.driver.find_element(By.CSS_SELECTOR, "#menubar .menu:nth-child(3) .menu-head").click()
        self.driver.find_element(By.CSS_SELECTOR, "#menubar [data-command='40036']").click()
        self.wait_for("return document.querySelector('#menubar .menu-head').textContent === 'Spørgsmål'")
        self.screenshot("screenshot-web-menu-danish.png")
        self.assertEqual(self.driver.execute_script("return localStorage.getItem('language')"),
                         "dword:00000001")
        self.driver.refresh()
        self.wait_for("return !!(window.PellvikPage && PellvikPage.firstFrameTime())")
        self.assertEqual(self.menu_texts()[0], "Spørgsmål")
        # The button captions follow the menu: the send button's Danish text.
        captions = self.driver.execute_script(
            "return [...document.querySelectorAll('#client button.bar')].map(b => b.textContent)")
        self.assertEqual(captions[1], "Send Pellvik\ntil en ven")
        self.assertEqual(captions[2], "")

    def test_a_page_back_from_the_background_resyncs_instead_of_catching_up(self):
        # On the virtual clock: 1.5 s pass with no frames (a hidden tab), then the page is
        # visible again, with or without its visibility event. (event sent, most steps the
        # next 40 ms may take: the step already due at the resync, one or two more)
        cases = [(True, 3), (False, 40)]
        for sends_event, most in cases:
            with self.subTest(event=sends_event):
                self.open("?clock=virtual&seed=1")
                self.run_until(400)
                before = self.driver.execute_script("return PellvikPage.test.stepsTaken()")
                self.driver.execute_script("PellvikPage.test.advanceClock(1500)")
                if sends_event:
                    self.driver.execute_script("document.dispatchEvent(new Event('visibilitychange'))")
                self.run_until(self.driver.execute_script("return PellvikPage.test.elapsed()") + 40)
                taken = self.driver.execute_script("return PellvikPage.test.stepsTaken()") - before
                self.assertLessEqual(taken, most)
                if not sends_event:
                    self.assertGreaterEqual(taken, 37, "without the event the steps are caught up")


    def test_a_hidden_tab_takes_no_steps_and_none_are_caught_up(self):
        self.open()
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.wait_for_question_screen()
        page = self.driver.current_window_handle
        self.driver.execute_script(
            "window.__seen = []; document.addEventListener('visibilitychange',"
            " () => __seen.push(document.visibilityState))")
        before = self.driver.execute_script("return PellvikPage.test.stepsTaken()")
        # Another tab in front for 1.5 s (37 steps' time), then this one again.
        self.driver.switch_to.new_window("tab")
        time.sleep(1.5)
        self.driver.close()
        self.driver.switch_to.window(page)
        self.driver.execute_cdp_cmd("Page.bringToFront", {})
        self.wait_for("return document.visibilityState === 'visible' && __seen.length >= 2")
        taken = self.driver.execute_script("return PellvikPage.test.stepsTaken()") - before
        self.assertEqual(self.driver.execute_script("return __seen"), ["hidden", "visible"])
        self.assertLess(taken, 15, "the steps of the hidden time were caught up")
        # And the page runs on.
        self.wait_for("return PellvikPage.test.stepsTaken() > %d" % (before + taken + 5))


class InputStream(PageTest):
    """Every key event, commit and paste types once, in order, however quickly they come."""

    TEXT = "Vill kalle att tt och ll? Åäö, ja+nej."

    def question(self):
        return self.driver.execute_script("return document.getElementById('typing').value")

    def reach_question(self):
        self.open("?seed=1")
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.wait_for_question_screen()

    def settle(self, expected):
        end = time.time() + 3
        while time.time() < end and self.question() != expected:
            time.sleep(0.05)
        return self.question()

    def test_key_events_20_ms_apart_type_exactly_the_text(self):
        self.reach_question()
        for ch in self.TEXT:
            plain, shift = stroke_for(ch)
            if shift:
                self.keyboard.shift_down()
            self.keyboard.press(plain)
            time.sleep(0.02)
            self.keyboard.release(plain)
            if shift:
                self.keyboard.shift_up()
            time.sleep(0.02)
        self.assertEqual(self.settle(self.TEXT), self.TEXT)

    def test_a_composition_is_typed_once_when_committed(self):
        self.reach_question()
        self.driver.execute_script("document.getElementById('typing').focus()")
        for word in ("Får", "jag"):
            for i in range(1, len(word) + 1):
                self.driver.execute_cdp_cmd("Input.imeSetComposition",
                                            {"text": word[:i], "selectionStart": i, "selectionEnd": i})
                time.sleep(0.02)
            self.driver.execute_cdp_cmd("Input.insertText", {"text": word + " "})
            time.sleep(0.05)
        self.assertEqual(self.settle("Får jag "), "Får jag ")

    def test_shortcuts_type_nothing_and_ctrl_v_pastes(self):
        self.reach_question()
        for letter in "acz":  # the browser's own select all, copy and undo
            code, key, _ = SWEDISH[letter]
            for kind in ("keyDown", "keyUp"):
                self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                    "type": kind, "code": code, "key": key, "modifiers": 2,
                    "windowsVirtualKeyCode": ord(letter.upper())})
        time.sleep(0.3)
        self.assertEqual(self.question(), "")
        self.driver.execute_cdp_cmd("Browser.grantPermissions",
                                    {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        written = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.clipboard.writeText('Hej då! §€\\t' + 'x'.repeat(60))"
            ".then(() => done('ok'), e => done(String(e)));")
        self.assertEqual(written, "ok")
        for kind in ("keyDown", "keyUp"):
            params = {"type": kind, "code": "KeyV", "key": "v", "modifiers": 2, "windowsVirtualKeyCode": 86}
            if kind == "keyDown":
                params["commands"] = ["paste"]
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", params)
        # Only what the question takes goes in, cut at 42 characters.
        expected = ("Hej då! " + "x" * 60)[:42]
        self.assertEqual(self.settle(expected), expected)


class TouchScreen(PageTest):
    """A narrow touch screen: buttons below the frame, a tap asks, the typing field."""

    def browser_options(self):
        return {"mobile": True}

    def test_a_tap_on_the_ask_button_asks(self):
        self.open("?seed=1")
        layout = self.driver.execute_script(
            "return [document.getElementById('client').classList.contains('below'),"
            " document.getElementById('frame').getBoundingClientRect().width / innerWidth]")
        self.assertTrue(layout[0], "the buttons should go below the frame on a narrow screen")
        below = self.driver.execute_script(
            "const f = document.getElementById('frame').getBoundingClientRect();"
            "return [...document.querySelectorAll('#client button.bar')].slice(0, 2).map(b => {"
            " const r = b.getBoundingClientRect(); return r.top >= f.bottom && r.height > 0; })")
        self.assertEqual(below, [True, True])
        self.assertGreaterEqual(layout[1], 0.9, "the frame should fill the narrow screen's width")
        self.tap(210, 290)  # the intro's "press Enter" line starts, as a click there does
        self.wait_for_question_screen()
        self.tap(200, 210)  # the entry line: the field for the on-screen keyboard takes focus
        self.assertEqual(self.driver.execute_script("return document.activeElement.id"), "typing")
        self.driver.execute_cdp_cmd("Input.insertText", {"text": "Blir det sol i morgon?"})
        time.sleep(2.0)
        self.screenshot("screenshot-web-touch-question.png")
        self.tap(377, 250)
        _, _, golden = read_png_rgb(os.path.join(GOLDEN, "no.png"))
        end = time.time() + 8
        while time.time() < end and differing_pixels(self.canvas_rgb(), golden) != 0:
            time.sleep(0.1)
        self.assertEqual(differing_pixels(self.canvas_rgb(), golden), 0)
        self.screenshot("screenshot-web-touch-answer.png")


class SendGame(PageTest):
    """The send dialog, built from the shared template, opens the same link as the desktop
    programs: the typed values percent-encoded."""

    @staticmethod
    def encode(value):
        keep = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~@")
        return "".join(c if c in keep else "%%%02X" % b
                       for c, b in ((chr(b), b) for b in value.encode("cp1252")))

    @staticmethod
    def id_text(stored_hex):
        b = bytes.fromhex(stored_hex)
        return "%08X-%04X-%04X-%s-%s" % (int.from_bytes(b[0:4], "little"),
                                         int.from_bytes(b[4:6], "little"),
                                         int.from_bytes(b[6:8], "little"),
                                         b[8:10].hex().upper(), b[10:16].hex().upper())

    def test_sent_link_and_the_dialog_flow(self):
        self.open()
        self.driver.execute_script(
            "window.__opened = [];"
            "window.open = function (url, target, features) {"
            "  window.__opened.push([url, target, features]); return null; };")
        cases = [("anna svensson@exempel.se", "bo&co=x@exempel.se"),
                 ("åsa@exempel.se", "per+ola@exempel.se")]
        self.driver.find_elements(By.CSS_SELECTOR, "#client button.bar")[1].click()
        dialog = self.wait_for("return document.getElementById('dialog').open && "
                               "document.getElementById('dialog')")
        self.assertEqual(self.driver.find_element(By.ID, "dialog-caption").text,
                         "Skicka Pellvik till en vän")
        self.screenshot("screenshot-web-send-dialog.png")
        for i, (sender, recipient) in enumerate(cases):
            fields = dialog.find_elements(By.CSS_SELECTOR, "input")
            fields[0].clear()
            fields[0].send_keys(sender)
            fields[1].send_keys(recipient)
            dialog.find_element(By.CSS_SELECTOR, "[data-control='1']").click()
            self.wait_for("return document.getElementById('message').open")
            self.assertIn("Vill du skicka pellvik till fler vänner nu?",
                          self.driver.find_element(By.ID, "message").text)
            stored = self.driver.execute_script("return localStorage.getItem('ComputerID')")
            self.assertRegex(stored, "^[0-9a-f]{32}$")
            expected = (SERVICE + "/sendgamefromgame.asp?computerid=" + self.id_text(stored) +
                        "&gameid=31&from=" + self.encode(sender) + "&to=" + self.encode(recipient))
            opened = self.driver.execute_script("return window.__opened")
            self.assertEqual(opened[-1][0], expected)
            self.assertIn("noopener", opened[-1][2])
            # Yes keeps the dialog for the next friend with the recipient emptied; No ends it.
            answer = "2" if i == 0 else "3"
            self.driver.find_element(By.CSS_SELECTOR, "#message [data-answer='%s']" % answer).click()
            if i == 0:
                self.wait_for("return !document.getElementById('message').open")
                self.assertTrue(self.driver.execute_script("return document.getElementById('dialog').open"))
                self.assertEqual(fields[1].get_attribute("value"), "")
                self.assertEqual(fields[0].get_attribute("value"), sender)
        self.wait_for("return !document.getElementById('dialog').open")
        # The program goes on after the dialog: its steps still advance.
        steps = self.driver.execute_script("return PellvikPage.test.steps()")
        time.sleep(0.3)
        self.assertGreater(self.driver.execute_script("return PellvikPage.test.steps()"), steps)


class KeyboardAndReaders(PageTest):
    """A keyboard-only and a screen-reader user's page: the Tab order goes from the menu
    to the game view (the entry on the question screen) and on to the captioned buttons,
    and back with Shift+Tab; F10 and Alt with a menu's letter open the menu, the arrows
    move in it, Escape gives the keyboard back to the game; Enter presses a focused
    button; every field and button of the dialog is reached with Tab, the fields named
    by their group boxes, and the game has the keyboard again when it closes. The
    accessibility tree (DevTools) has the same names, roles and order as the desktop
    programs, without the blank filler and the blank menu item."""

    def key(self, name, modifiers=0):
        code, key, vk = NAMED[name] if name in NAMED else ("Key" + name.upper(), name, ord(name.upper()))
        for kind in ("keyDown", "keyUp"):
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind if kind == "keyUp" or name in NAMED else "keyDown", "code": code, "key": key,
                "modifiers": modifiers, "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})
        time.sleep(0.05)

    def focused(self):
        """What has the keyboard: the element's id, or its text (the menu's, a button's)."""
        return self.driver.execute_script(
            "const e = document.activeElement;"
            "return e.id || (e.getAttribute('aria-label') || e.textContent).replace(/\\s+/g, ' ').trim();")

    def tabs(self, count, modifiers=0):
        seen = []
        for _ in range(count):
            self.key("Tab", modifiers)
            seen.append(self.focused())
        return seen

    def reader_view(self):
        """(role, name) of every node of the tree a screen reader presents, in order."""
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        by_id = {node["nodeId"]: node for node in nodes}
        kept = ("menubar", "menuitem", "image", "img", "textbox", "button", "dialog", "status")
        out = []

        def walk(node):
            role = node.get("role", {}).get("value", "")
            if not node.get("ignored") and role in kept:
                out.append((role, node.get("name", {}).get("value", "")))
            for child in node.get("childIds", []):
                if child in by_id:
                    walk(by_id[child])

        walk(next(node for node in nodes if "parentId" not in node))
        return out

    def test_tab_order_menus_dialog_and_the_tree(self):
        self.open()
        host = self.driver.execute_script("return document.querySelector('#client button.bar').textContent")
        send = "Skicka Pellvik till en vän"
        instruction = "Skriv in din fråga, så ger Pellvik dig sitt svar - besvaras endast med Ja eller Nej."
        self.assertEqual(self.focused(), "frame")
        self.assertEqual(self.tabs(2), [host, send])
        # Back to the menu; Shift+Tab from its first head leaves the page to the browser.
        self.assertEqual(self.tabs(5, modifiers=8), [host, "frame", "Language", "Internet", "Fråga"])
        self.assertEqual(self.tabs(3), ["Internet", "Language", "frame"])

        # The question screen: the keyboard is in the entry, which stands for the game view.
        self.keyboard.tap("Return")
        self.wait_for_question_screen()
        self.assertEqual(self.focused(), "typing")
        self.assertEqual(self.tabs(2), [host, send])
        self.screenshot("screenshot-web-tab-focus.png")
        self.assertEqual(self.tabs(2, modifiers=8), [host, "typing"])
        self.assertEqual(self.tabs(1, modifiers=8), ["Language"])
        self.assertEqual(self.tabs(1), ["typing"])

        view = self.reader_view()
        self.assertEqual(view[:4], [("menubar", "Meny"), ("menuitem", "Fråga"), ("menuitem", "Internet"),
                                    ("menuitem", "Language")])
        self.assertEqual(view[4:], [("image", "Fråga Pellvik"), ("textbox", instruction),
                                    ("button", host), ("button", send), ("button", "Helskärm"), ("status", "")])
        self.assertFalse([v for v in view if v[0] in ("button", "menuitem") and not v[1].strip()],
                         "nameless controls in %r" % view)

        # The menu: Alt and its letter, the arrows, Escape; the letter types nothing.
        self.key("f", modifiers=1)
        self.assertEqual(self.focused(), "Ny fråga (F1)")
        self.screenshot("screenshot-web-menu-keys.png")
        self.key("Down")
        self.assertEqual(self.focused(), "Starta (enter)")
        self.key("Right")
        self.assertEqual(self.focused(), "Skicka Pellvik till en vän")
        self.key("Escape")
        self.assertEqual(self.focused(), "typing")
        self.assertFalse(self.driver.execute_script("return !!document.querySelector('#menubar .menu.open')"))
        self.key("F10")
        self.assertEqual(self.focused(), "Fråga")
        self.key("Right")
        self.assertEqual(self.focused(), "Internet")
        self.key("Escape")
        self.assertEqual(self.focused(), "typing")
        self.key("Alt")  # alone, pressed and released
        self.assertEqual(self.focused(), "Fråga")
        self.key("Escape")
        self.assertEqual(self.focused(), "typing")
        time.sleep(0.2)
        self.assertEqual(self.driver.execute_script("return document.getElementById('typing').value"), "")

        # Enter on the focused send button opens the dialog; Tab reaches all of it.
        self.tabs(2)
        self.keyboard.tap("Return")
        self.wait_for("return document.getElementById('dialog').open")
        time.sleep(0.2)
        fields = self.driver.execute_script(
            "return [...document.querySelectorAll('#dialog input')].map(f =>"
            " document.getElementById(f.getAttribute('aria-labelledby')).textContent)")
        self.assertEqual(fields, ["Din e-postadress (avsändare):", "Din väns e-postadress (mottagare):"])
        # Modal: Tab goes round the dialog's own controls, each of them.
        controls = self.driver.execute_script(
            "return [...document.querySelectorAll('#dialog input, #dialog button')].length")
        reached = self.driver.execute_script(
            "window.__reached = new Set();"
            "document.getElementById('dialog').addEventListener('focusin', e => __reached.add(e.target));")
        self.tabs(controls + 1)
        reached = self.driver.execute_script(
            "return [...__reached].map(e => e.getAttribute('aria-label') || e.getAttribute('aria-labelledby')"
            " || e.textContent)")
        self.assertEqual(len(set(reached)), controls, "Tab reached %r" % reached)
        view = self.reader_view()
        self.assertIn(("dialog", send), view)
        self.assertIn(("textbox", "Din e-postadress (avsändare):"), view)
        self.assertIn(("textbox", "Din väns e-postadress (mottagare):"), view)
        self.assertTrue({"Skicka", "Avbryt", "Close"} <= set(reached), "Tab reached %r" % reached)
        self.key("Escape")
        self.wait_for("return !document.getElementById('dialog').open")
        self.assertEqual(self.focused(), "typing")


class ReportServer:
    """A stand-in report server on loopback: answers, answers without the CORS header the
    page's origin needs, takes the connection and never answers, or answers without end,
    as fast as it can or a byte at a time. `sent` counts the bytes of an endless answer
    that went out before the page closed the connection."""

    def __init__(self, mode):
        self.mode = mode
        self.bodies = []
        self.sent = 0
        self.ended = threading.Event()
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_OPTIONS(self):
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Headers", "Content-Type")
                self.end_headers()

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                outer.bodies.append(self.rfile.read(length))
                if outer.mode == "silent":
                    time.sleep(3)
                    return
                if outer.mode in ("endless", "trickle"):
                    # No length: the body runs until one side closes the connection.
                    self.send_response(200)
                    self.send_header("Access-Control-Allow-Origin", "*")
                    self.end_headers()
                    chunk = b"x" * 65536 if outer.mode == "endless" else b"x"
                    try:
                        self.wfile.write(b"0\r\n5\r\n")
                        started = time.time()
                        while time.time() - started < 10:
                            self.wfile.write(chunk)
                            self.wfile.flush()
                            outer.sent += len(chunk)
                            if outer.mode == "trickle":
                                time.sleep(0.1)
                    except OSError:
                        pass
                    outer.ended.set()
                    return
                reply = b"0\r\n5\r\n"
                self.send_response(200)
                if outer.mode == "answers":
                    self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Length", str(len(reply)))
                self.end_headers()
                self.wfile.write(reply)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Report(PageTest):
    """The report's POST goes through fetch: an answer is a response; a refused, blocked or
    silent request is a failure with the desktop programs' error number, never a response."""

    def test_answered_refused_blocked_and_silent_requests(self):
        self.open()
        # (server, the result the program sees)
        cases = [("answers", "sent 200 0\r\n5\r\n"), ("no cors", "failed 12029"),
                 ("closed", "failed 12029"), ("silent", "failed 12002")]
        for mode, expected in cases:
            with self.subTest(server=mode):
                server = ReportServer(mode)
                port = server.port
                if mode == "closed":
                    server.close()
                started = time.time()
                result = self.driver.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "PellvikPage.test.request('127.0.0.1', arguments[0], '/r0005.asp', 600).then(done);",
                    port)
                self.assertEqual(result, expected)
                if mode == "answers":
                    self.assertEqual(server.bodies, [b"f1=00&f2=31"])
                if mode == "silent":
                    # The deadline ends the wait, not the server (which answers after 3 s).
                    self.assertLess(time.time() - started, 2.5)
                if mode != "closed":
                    server.close()

    def test_an_endless_reply_is_read_only_up_to_its_cap_and_within_the_deadline(self):
        """The body is read as it comes: an endless reply ends at the 64 kB the program
        keeps, long before the deadline, and one that trickles on ends at the deadline."""
        self.open()
        # (server, deadline, the start of the result the program sees, the most time)
        cases = [("endless", 4000, "sent 200 0\r\n5\r\nxxx", 2.0), ("trickle", 1000, "failed 12002", 2.0)]
        for mode, deadline, expected, most in cases:
            with self.subTest(server=mode):
                server = ReportServer(mode)
                started = time.time()
                result = self.driver.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "PellvikPage.test.request('127.0.0.1', arguments[0], '/r0005.asp', arguments[1])"
                    ".then(done);",
                    server.port, deadline)
                took = time.time() - started
                self.assertTrue(result.startswith(expected), repr(result[:40]))
                self.assertLess(took, most)
                if mode == "endless":
                    # The page let go of the connection: what went out is the cap and what
                    # the socket buffers hold, not what the time until the deadline allows.
                    self.assertTrue(server.ended.wait(5), "the page kept reading")
                    self.assertLess(server.sent, 32 << 20)
                server.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", default=ARGS.site, help="the built static folder")
    parser.add_argument("--shots", default="", help="folder for screenshots of the page")
    parsed, rest = parser.parse_known_args()
    ARGS.site = os.path.abspath(parsed.site)
    ARGS.shots = os.path.abspath(parsed.shots) if parsed.shots else ""
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
