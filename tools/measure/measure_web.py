#!/usr/bin/python3
"""Figures of the web program in headless Chromium, for docs/performance.md:

    /usr/bin/python3 tools/measure/measure_web.py [--site build/web/site] [--seconds 30]

- the page's transfer size: every file the page loads, as served and gzip-compressed;
- navigation to the first frame on the canvas (the page's own performance clock,
  whose origin is the navigation), median of ten loads without the browser's cache;
- steps per second over the measuring window on the question screen, and the drift of
  the step count from 25 a second of the page's clock;
- CPU of all the browser's processes while idle on the intro and the question screen,
  next to the same browser showing an empty page for as long, and a page of our own
  that only puts a 70 x 100 block onto a 400 x 320 canvas 25 times a second (what any
  page with a frame that changes every step costs this browser).
"""
import argparse
import gzip
import shutil
import os
import statistics
import tempfile
import time

from pellvikdrive import webpage
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PAGE_FILES = ["index.html", "pellvik.css", "pellvik-page.js", "pellvik-phone.js", "pellvik.js", "pellvik.wasm",
              "manifest.webmanifest", "icon-32.png", "sw.js"]
TICKS = os.sysconf("SC_CLK_TCK")

# The reference page: a coin-sized block of the canvas changes at every step.
REFERENCE_PAGE = """<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="400" height="320"></canvas><script>
const c = document.getElementById("c").getContext("2d", {alpha: false});
const block = c.createImageData(70, 100);
let n = 0;
function step() {
  n++;
  for (let i = 0; i < block.data.length; i++) block.data[i] = (i * 7 + n * 13) & 255;
  c.putImageData(block, 300, 50);
  setTimeout(step, 40);
}
step();
</script></body></html>
"""


def process_tree(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            continue
    return total / TICKS


def browser_cpu(driver, seconds):
    """CPU seconds of the driver's browser processes over `seconds` of wall time."""
    root = driver.service.process.pid
    before = cpu_seconds(process_tree(root))
    start = time.time()
    time.sleep(seconds)
    after = cpu_seconds(process_tree(root))
    return (after - before) / (time.time() - start)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build", "web", "site"))
    parser.add_argument("--seconds", type=float, default=30.0)
    args = parser.parse_args()

    raw = sum(os.path.getsize(os.path.join(args.site, f)) for f in PAGE_FILES)
    packed = sum(len(gzip.compress(open(os.path.join(args.site, f), "rb").read(), 9)) for f in PAGE_FILES)
    print("transfer: %d bytes as served, %d bytes gzip -9 (%s)" % (raw, packed, ", ".join(PAGE_FILES)))
    for f in ("pellvik.wasm", "pellvik.js"):
        data = open(os.path.join(args.site, f), "rb").read()
        print("  %s: %d bytes, %d gzip -9" % (f, len(data), len(gzip.compress(data, 9))))

    site = webpage.Site(args.site)
    profile = tempfile.mkdtemp(prefix="pellvik-measure-")
    driver = webpage.start_browser(profile)
    try:
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        firsts = []
        for _ in range(10):
            driver.get(site.url + "index.html")
            end = time.time() + 10
            value = 0
            while not value and time.time() < end:
                value = driver.execute_script("return window.PellvikPage && PellvikPage.firstFrameTime()")
            firsts.append(value)
        print("first frame after navigation: median %.1f ms (min %.1f, max %.1f) over %d loads"
              % (statistics.median(firsts), min(firsts), max(firsts), len(firsts)))

        driver.get("about:blank")
        time.sleep(2)
        empty = browser_cpu(driver, args.seconds)
        print("empty page: browser CPU %.2f %% of a core over %.0f s" % (empty * 100, args.seconds))

        reference = tempfile.mkdtemp(prefix="pellvik-reference-")
        with open(os.path.join(reference, "index.html"), "w") as f:
            f.write(REFERENCE_PAGE)
        reference_site = webpage.Site(reference)
        driver.get(reference_site.url + "index.html")
        time.sleep(2)
        canvas_only = browser_cpu(driver, args.seconds)
        reference_site.close()
        shutil.rmtree(reference, ignore_errors=True)
        print("reference page (a canvas block put 25 times a second): browser CPU %.2f %% of a core"
              % (canvas_only * 100))

        driver.get(site.url + "index.html")
        time.sleep(2)
        intro = browser_cpu(driver, args.seconds)
        print("intro screen: browser CPU %.2f %% of a core (%.2f points above the empty page)"
              % (intro * 100, (intro - empty) * 100))
        ActionChains(driver).send_keys(Keys.ENTER).perform()
        time.sleep(2)
        s0 = driver.execute_script("return [PellvikPage.test.steps(), performance.now()]")
        busy = browser_cpu(driver, args.seconds)
        s1 = driver.execute_script("return [PellvikPage.test.steps(), performance.now()]")
        steps = s1[0] - s0[0]
        elapsed = (s1[1] - s0[1]) / 1000
        print("question screen: browser CPU %.2f %% of a core over %.0f s (%.2f points above the empty page)"
              % (busy * 100, args.seconds, (busy - empty) * 100))
        print("steps: %d in %.3f s = %.3f steps/s; drift from 25/s: %+.1f steps"
              % (steps, elapsed, steps / elapsed, steps - elapsed * 25))
    finally:
        driver.quit()
        site.close()


if __name__ == "__main__":
    main()
