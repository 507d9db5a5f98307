#!/usr/bin/python3
"""The web program as a phone game and an offline app, in headless Chromium: the layout
from 320 px up (measured, with screenshots), the frame at one device pixel per frame pixel,
a reload without a network, the installability check, a shake that asks, the end page after
Quit, and the web server's answer to a taken port.

    /usr/bin/python3 tests/web/phone_test.py --site build/web/site [--shots docs]
"""
import gzip
import os
import socket
import subprocess
import sys
import time
import unittest
from urllib.parse import urlparse

import web_test  # noqa: E402  (the browser, the served folder and the frame tools)
from web_test import ARGS, FRAME_W, FRAME_H, GOLDEN, ROOT, differing_pixels, read_png_rgb  # noqa: E402

if web_test.HAVE_SELENIUM:
    from selenium.webdriver.common.by import By

# (name, CSS width, CSS height, device pixel ratio, a phone)
SCREENS = [("320x568", 320, 568, 2, True), ("390x844", 390, 844, 3, True),
           ("412x915", 412, 915, 2.625, True), ("768x1024", 768, 1024, 2, True),
           ("1280x800", 1280, 800, 1, False), ("844x390", 844, 390, 3, True)]
TOUCH_TARGET = 44
LANGUAGES = [(0, "sv"), (1, "da"), (2, "nb")]

# Every control a player can reach: its size, whether its text stays inside, its name.
CONTROLS_SCRIPT = """
const out = [];
for (const e of document.querySelectorAll('button, input, select, textarea, a[href], [tabindex]')) {
  if (e.id === 'typing' || e.tabIndex < 0 && e.tagName !== 'BUTTON') continue;
  const r = e.getBoundingClientRect();
  const shown = r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden';
  if (!shown || e.closest('dialog')) continue;
  let textOut = false;
  const range = document.createRange();
  range.selectNodeContents(e);
  for (const t of range.getClientRects()) {
    if (t.left < r.left - 0.5 || t.right > r.right + 0.5 || t.top < r.top - 0.5 || t.bottom > r.bottom + 0.5)
      textOut = true;
  }
  if (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1) textOut = true;
  const name = (e.getAttribute('aria-label') || e.textContent || e.title || '').trim();
  const fontSize = parseFloat(getComputedStyle(e).fontSize);
  out.push({what: e.id || e.className || e.tagName, w: r.width, h: r.height, textOut: textOut,
            name: name, font: fontSize, canvas: e.tagName === 'CANVAS', right: r.right});
}
return out;
"""


DIALOG_CONTROLS_SCRIPT = """
const out = [];
for (const e of document.querySelectorAll('#dialog button, #dialog input, #dialog textarea')) {
  const r = e.getBoundingClientRect();
  out.push({what: e.dataset.control || e.className, w: r.width, h: r.height,
            control: e.tagName !== 'TEXTAREA',
            textOut: e.scrollHeight > e.clientHeight + 1 || e.scrollWidth > e.clientWidth + 1});
}
return out;
"""


class Phone(web_test.PageTest):
    """Pages on emulated screens (DevTools device metrics with touch)."""

    def emulate(self, width, height, dpr, mobile):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": dpr, "mobile": mobile})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": mobile})

    def to_question(self, seed):
        self.open("?seed=%d" % seed)
        self.keyboard.tap("Return")
        self.wait_for_question_screen()

    def controls(self):
        return self.driver.execute_script(CONTROLS_SCRIPT)

    def check_controls(self, where):
        for c in self.controls():
            if c["canvas"]:
                continue
            self.assertGreaterEqual(c["w"], TOUCH_TARGET - 0.01, "%s: %s too narrow" % (where, c))
            self.assertGreaterEqual(c["h"], TOUCH_TARGET - 0.01, "%s: %s too low" % (where, c))
            self.assertFalse(c["textOut"], "%s: text outside %s" % (where, c))
            self.assertTrue(c["name"], "%s: %s has no name" % (where, c))
            self.assertGreaterEqual(c["font"], 16, "%s: %s text too small" % (where, c))
        scroll = self.driver.execute_script(
            "return [document.documentElement.scrollWidth, document.documentElement.clientWidth,"
            " document.body.scrollWidth]")
        self.assertLessEqual(max(scroll[0], scroll[2]), scroll[1], "%s: the page scrolls sideways" % where)

    def test_layout_on_every_screen_from_320_px_up(self):
        for name, width, height, dpr, mobile in SCREENS:
            with self.subTest(screen=name):
                self.emulate(width, height, dpr, mobile)
                self.to_question(1)
                self.keyboard.type_now("Blir det sol i morgon?")
                self.keyboard.tap("Return")
                _, _, golden = read_png_rgb(os.path.join(GOLDEN, "no.png"))
                self.wait_for_canvas(golden)
                frame = self.driver.execute_script(
                    "const r = document.getElementById('frame').getBoundingClientRect();"
                    "return [r.left, r.top, r.width, r.height, PellvikPage.test.scale() * devicePixelRatio,"
                    " innerWidth, innerHeight]")
                left, top, w, h, device_scale, view_w, view_h = frame
                self.assertEqual(view_w, width)
                # Whole multiples of device pixels, or the largest fitting size where a
                # whole multiple would leave the frame much smaller.
                if abs(device_scale - round(device_scale)) > 1e-9:
                    self.assertLess(int(device_scale), 0.8 * device_scale, name)
                if mobile and height > width:
                    self.assertGreaterEqual(w, 0.9 * width, "%s: the frame is %.0f px wide" % (name, w))
                self.assertLessEqual(left + w, width + 0.01)
                self.assertLessEqual(top + h, height + 0.01)
                self.assertAlmostEqual(w / h, FRAME_W / FRAME_H, delta=0.01)
                self.check_controls(name)
                self.screenshot("screenshot-web-%s.png" % name)
                small = self.driver.execute_script("return document.body.classList.contains('small')")
                if small:
                    # The menu behind its one control: open, measured, and a choice closes it.
                    self.driver.find_element(By.ID, "menu-toggle").click()
                    self.wait_for("return document.body.classList.contains('menu-shown')")
                    self.check_controls(name + " with the menu open")
                    if name == "390x844":
                        self.screenshot("screenshot-web-%s-menu.png" % name)
                    self.driver.find_element(By.CSS_SELECTOR, "#menubar [data-command='40001']").click()
                    self.wait_for("return !document.body.classList.contains('menu-shown')")

    def test_captions_fit_in_every_language_on_the_narrowest_screen(self):
        self.emulate(320, 568, 2, True)
        for number, lang in LANGUAGES:
            with self.subTest(lang=lang):
                self.open()
                self.driver.execute_script("localStorage.setItem('language', 'dword:%08x')" % number)
                self.open()
                self.assertEqual(self.driver.execute_script("return document.documentElement.lang"), lang)
                self.check_controls(lang)
                self.driver.find_element(By.ID, "menu-toggle").click()
                self.check_controls(lang + " with the menu open")

    def test_dialog_scales_with_the_frame_and_fits_the_screen(self):
        for name, width, height, dpr, mobile in (SCREENS[1], SCREENS[4], SCREENS[5]):
            with self.subTest(screen=name):
                self.emulate(width, height, dpr, mobile)
                self.open()
                self.driver.find_elements(By.CSS_SELECTOR, "#side button.bar")[1].click()
                self.wait_for("return document.getElementById('dialog').open")
                r = self.driver.execute_script(
                    "const d = document.getElementById('dialog'); const r = d.getBoundingClientRect();"
                    "return [r.left, r.top, r.right, r.bottom, parseFloat(d.style.zoom), PellvikPage.test.scale()]")
                self.assertGreaterEqual(r[0], 0)
                self.assertGreaterEqual(r[1], 0)
                self.assertLessEqual(r[2], width)
                self.assertLessEqual(r[3], height)
                small = self.driver.execute_script("return document.body.classList.contains('small')")
                if small:
                    # Its controls at touch size, their texts whole.
                    time.sleep(0.2)
                    for c in self.driver.execute_script(DIALOG_CONTROLS_SCRIPT):
                        if c["control"]:
                            self.assertGreaterEqual(min(c["w"], c["h"]), TOUCH_TARGET - 0.01, c)
                        self.assertFalse(c["textOut"], c)
                else:
                    # As large as the frame's scale where the screen has room.
                    self.assertGreaterEqual(r[4], min(1.0, r[5]) - 0.01)
                if name == "390x844":
                    self.screenshot("screenshot-web-%s-send-dialog.png" % name)
                    # The question after sending: a message box of the same size.
                    self.driver.execute_script("window.open = function () { return null; };")
                    fields = self.driver.find_elements(By.CSS_SELECTOR, "#dialog input")
                    fields[0].send_keys("anna@exempel.se")
                    fields[1].send_keys("bo@exempel.se")
                    self.driver.find_element(By.CSS_SELECTOR, "#dialog [data-control='1']").click()
                    self.wait_for("return document.getElementById('message').open")
                    box = self.driver.execute_script(
                        "const r = document.getElementById('message').getBoundingClientRect();"
                        "return [r.left, r.right, r.bottom].concat([...document.querySelectorAll('#message button')]"
                        ".map(b => Math.min(b.getBoundingClientRect().width, b.getBoundingClientRect().height)))")
                    self.assertGreaterEqual(box[0], 0)
                    self.assertLessEqual(box[1], width)
                    self.assertLessEqual(box[2], height)
                    self.assertGreaterEqual(min(box[3:]), TOUCH_TARGET - 0.01)
                    self.screenshot("screenshot-web-%s-send-question.png" % name)
                    self.driver.find_element(By.CSS_SELECTOR, "#message [data-answer='3']").click()
                    self.wait_for("return !document.getElementById('dialog').open")

    def wait_for_canvas(self, golden, timeout=8):
        end = time.time() + timeout
        while time.time() < end:
            if differing_pixels(self.canvas_rgb(), golden) == 0:
                return
            time.sleep(0.1)
        self.fail("the canvas never showed the expected frame")

    def phone_at_rest(self):
        # The motion sensors of a phone lying still, before the page opens: the page's
        # motion events start from their readings.
        rest = {"accelerometer": 9.81, "gravity": 9.81, "linear-acceleration": 0, "gyroscope": 0}
        for kind, z in rest.items():
            self.driver.execute_cdp_cmd("Emulation.setSensorOverrideEnabled", {"enabled": True, "type": kind})
            self.driver.execute_cdp_cmd("Emulation.setSensorOverrideReadings",
                                        {"type": kind, "reading": {"xyz": {"x": 0, "y": 0, "z": z}}})

    def shake(self, strength):
        still = {"x": 0, "y": 0, "z": 9.81}
        for reading in (still, {"x": strength, "y": 0, "z": 9.81}, still):
            self.driver.execute_cdp_cmd("Emulation.setSensorOverrideReadings",
                                        {"type": "accelerometer", "reading": {"xyz": reading}})
            time.sleep(0.15)

    def test_a_shake_asks_on_the_question_screen_and_the_answer_vibrates(self):
        self.emulate(390, 844, 3, True)
        self.phone_at_rest()
        self.open("?seed=1")
        self.driver.execute_script(
            "window.__buzz = []; navigator.vibrate = function (ms) { __buzz.push(ms); return true; };")
        # On the intro a shake does nothing.
        self.shake(25)
        time.sleep(0.3)
        self.assertTrue(self.driver.execute_script("return document.getElementById('typing').disabled"))
        self.keyboard.tap("Return")
        self.wait_for_question_screen()
        self.keyboard.type_now("Blir det sol i morgon?")
        # A gentle tilt is no shake.
        self.shake(8)
        time.sleep(0.3)
        self.assertEqual(self.driver.execute_script("return document.getElementById('answer').textContent"), "")
        self.shake(25)
        _, _, golden = read_png_rgb(os.path.join(GOLDEN, "no.png"))
        self.wait_for_canvas(golden)
        self.assertEqual(self.driver.execute_script("return __buzz"), [60])

    def test_quit_ends_cleanly_and_play_again_starts_the_intro(self):
        self.emulate(390, 844, 3, True)
        self.open()
        self.driver.find_element(By.ID, "menu-toggle").click()
        self.driver.find_element(By.CSS_SELECTOR, "#menubar [data-command='40024']").click()
        self.wait_for("return PellvikPage.test.ended()")
        before = self.driver.execute_script("return PellvikPage.test.putsOnCanvas()")
        # Events for the window that is gone, straight into the program as well as through
        # the page: none may reach the destroyed window.
        self.driver.execute_script(
            "for (let i = 0; i < 20; ++i) {"
            "  Module.ccall('pellvikPointer', null, ['number','number','number','number'], [1, 0, 200, 290]);"
            "  Module.ccall('pellvikPointer', null, ['number','number','number','number'], [2, 0, 200, 290]);"
            "  Module.ccall('pellvikMenu', null, ['number'], [40001]);"
            "  Module.ccall('pellvikFrame', 'number', [], []); }")
        time.sleep(2.0)
        after = self.driver.execute_script(
            "return [PellvikPage.test.putsOnCanvas(), Module.ccall('pellvikFramesPut', 'number', [], []),"
            " document.getElementById('ended').hidden, document.activeElement.id]")
        self.assertEqual(after[0], before, "frames were put after Quit")
        self.assertEqual(after[1], 0, "the program still counts frames of a destroyed window")
        self.assertEqual(after[2:], [False, "play-again"])
        self.check_controls("the end page")
        self.screenshot("screenshot-web-390x844-ended.png")
        self.driver.find_element(By.ID, "play-again").click()
        self.wait_for("return !!(window.PellvikPage && PellvikPage.firstFrameTime())")
        _, _, golden = read_png_rgb(os.path.join(GOLDEN, "intro.png"))
        self.wait_for_canvas(golden)

    def test_the_full_screen_control_enters_and_leaves_full_screen(self):
        self.emulate(390, 844, 3, True)
        self.open()
        button = self.driver.find_element(By.ID, "fullscreen")
        for inside, label in ((True, "Lämna helskärm"), (False, "Helskärm")):
            with self.subTest(inside=inside):
                button.click()
                self.wait_for("return !!document.fullscreenElement === %s" % ("true" if inside else "false"))
                self.wait_for("return document.getElementById('fullscreen').getAttribute('aria-label') === '%s'"
                              % label)

    def test_the_page_language_follows_the_menu(self):
        self.emulate(1280, 800, 1, False)
        self.open()
        for command, lang in ((40036, "da"), (40037, "nb"), (40026, "sv")):
            with self.subTest(lang=lang):
                self.driver.find_element(By.CSS_SELECTOR, "#menubar .menu:nth-child(3) .menu-head").click()
                self.driver.find_element(By.CSS_SELECTOR, "#menubar [data-command='%d']" % command).click()
                self.wait_for("return document.documentElement.lang === '%s'" % lang)


class OneToOne(web_test.GoldenFrames):
    """At one device pixel per frame pixel the page shows the replay tool's frame itself:
    the screenshot's frame rectangle equals the golden frame."""

    def test_the_shown_frame_is_the_golden_one(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 700, "height": 500, "deviceScaleFactor": 1, "mobile": False})
        self.replay("yes")
        r = self.driver.execute_script(
            "const r = document.getElementById('frame').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height]")
        self.assertEqual(r[2:], [FRAME_W, FRAME_H])
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "clip": {"x": r[0], "y": r[1], "width": FRAME_W, "height": FRAME_H, "scale": 1}})
        path = os.path.join(self.profile, "frame.png")
        with open(path, "wb") as f:
            f.write(web_test.base64.b64decode(shot["data"]))
        width, height, shown = read_png_rgb(path)
        _, _, golden = read_png_rgb(os.path.join(GOLDEN, "yes.png"))
        self.assertEqual((width, height), (FRAME_W, FRAME_H))
        self.assertEqual(differing_pixels(shown, golden), 0)

    # The golden replays themselves run in web_test.py.
    test_intro_and_the_logo_under_the_pointer = None
    test_a_question_typed_with_swedish_letters = None
    test_asked_with_enter_answers_yes = None
    test_asked_with_the_ask_button_answers_no = None


class Offline(web_test.PageTest):
    """The service worker keeps the files: with the server gone and the network off, a
    reload plays. The manifest passes the browser's installability check; the page's
    files stay small."""

    MOST_COMPRESSED_BYTES = 600 * 1024

    def open_controlled(self):
        self.open("?seed=1")
        self.driver.set_script_timeout(30)
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.ready.then(() => done(true));")

    def test_a_reload_without_network_plays(self):
        site = web_test.Site(ARGS.site)
        try:
            self.driver.get(site.url + "index.html?seed=1")
            self.wait_for("return !!(window.PellvikPage && PellvikPage.firstFrameTime())")
            self.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "navigator.serviceWorker.ready.then(() => done(true));")
        finally:
            site.close()
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.driver.refresh()
        self.wait_for("return !!(window.PellvikPage && PellvikPage.firstFrameTime())"
                      " && PellvikPage.test.stepsTaken() >= 3")
        self.assertTrue(self.driver.execute_script("return !!navigator.serviceWorker.controller"))
        self.keyboard.tap("Return")
        self.wait_for_question_screen()
        self.keyboard.type_now("Blir det sol i morgon?")
        self.keyboard.tap("Return")
        self.wait_for("return document.getElementById('answer').textContent === 'Nej'")

    def test_installable_and_small(self):
        self.open_controlled()
        errors = self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(errors.get("installabilityErrors"), [])
        names = self.driver.execute_script(
            "return [location.href].concat(performance.getEntriesByType('resource').map(e => e.name))")
        total = 0
        for url in set(names):
            path = urlparse(url).path.lstrip("/") or "index.html"
            with open(os.path.join(ARGS.site, path), "rb") as f:
                total += len(gzip.compress(f.read(), 6))
        self.assertLess(total, self.MOST_COMPRESSED_BYTES)
        print("\n    the page's files: %d bytes with gzip" % total, file=sys.stderr)


class TakenPort(unittest.TestCase):
    """The web server of bootstrap.sh on a port that is taken: one line, a failure."""

    def test_a_taken_port_is_said_in_one_line(self):
        holder = socket.socket()
        holder.bind(("127.0.0.1", 0))
        holder.listen(1)
        try:
            port = holder.getsockname()[1]
            run = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "serve-web.py"), str(port),
                                  ARGS.site], capture_output=True, text=True, timeout=10)
        finally:
            holder.close()
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, "")
        self.assertEqual(len(run.stderr.strip().splitlines()), 1, run.stderr)
        self.assertIn(str(port), run.stderr)


if __name__ == "__main__":
    web_test.main()
