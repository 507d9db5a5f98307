"""The web program's static folder served on loopback, and the headless Chromium that
opens it (through chromedriver; Selenium is Debian's, so Debian's interpreter runs the
scripts that use it)."""

import functools
import http.server
import os
import shutil
import socketserver
import threading

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:  # the callers report the missing tools
    webdriver = Service = None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".webmanifest": "application/manifest+json"})

    def log_message(self, *args):
        pass


class Site:
    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        socketserver.TCPServer.allow_reuse_address = True
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def chromium_options(profile, width=1000, height=700, mobile=False):
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=%d,%d" % (width, height), "--user-data-dir=" + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    if mobile:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": 412, "height": 780, "pixelRatio": 1.0, "touch": True}})
    return options


def start_browser(profile, **kwargs):
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    driver = webdriver.Chrome(service=Service(driver_path), options=chromium_options(profile, **kwargs))
    driver.set_script_timeout(60)
    return driver
