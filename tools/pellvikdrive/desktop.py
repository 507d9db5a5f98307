"""A private X desktop for driving the Linux program as a user would.

Starts its own Xvfb on a free display (and openbox, when installed, so that window
manager requests such as maximise work), sets the Swedish keyboard layout, starts the
program with fresh XDG folders in a temporary directory, and offers xdotool input,
screenshots and pixel reads. Everything it starts it stops again.
"""

import os
import shutil
import subprocess
import tempfile
import time

WINDOW_NAME = "Fråga Pellvik"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Screenshot:
    """The whole screen as RGB rows, read from a PPM that ImageMagick writes."""

    def __init__(self, ppm, path=None):
        self.path = path
        # P6 header: magic, width, height, maximum, then one whitespace byte.
        fields = []
        pos = 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos) + 1
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        check(fields[0] == b"P6", "screenshot is not a binary PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def region_colours(self, x0, y0, x1, y1, step=1):
        """Distinct colours in the box [x0, x1) x [y0, y1)."""
        seen = {}
        for y in range(y0, y1, step):
            for x in range(x0, x1, step):
                c = self.pixel(x, y)
                seen[c] = seen.get(c, 0) + 1
        return seen


class Scenario:
    """One test on a fresh desktop, reported as the end-to-end tests report:

        run = Scenario()
        with run as desktop:
            ...
        return run.code

    `code` is 0 when the block ends, 1 when a Failure ends it (the failure is printed,
    after `on_failure(desktop)` when given). The desktop is closed either way."""

    def __init__(self, on_failure=None, **desktop_arguments):
        self.on_failure = on_failure
        self.arguments = desktop_arguments
        self.desktop = None
        self.code = 1

    def __enter__(self):
        self.desktop = Desktop(**self.arguments)
        return self.desktop

    def __exit__(self, kind, value, traceback):
        try:
            if kind is None:
                print("1 passed, 0 failed")
                self.code = 0
                return False
            if not issubclass(kind, Failure):
                return False
            print(f"FAILED: {value}")
            if self.on_failure:
                self.on_failure(self.desktop)
            print("0 passed, 1 failed")
            return True
        finally:
            self.desktop.close()


class Desktop:
    def __init__(self, window_manager=True, screen="1024x768"):
        self.screen = screen
        self.tmp = tempfile.mkdtemp(prefix="pellvik-e2e-")
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "GDK_BACKEND", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)
        self.env["GDK_BACKEND"] = "x11"
        self.env["NO_AT_BRIDGE"] = "1"
        self.env["GTK_THEME"] = "Adwaita"
        self.processes = []
        self.program_log = None
        self._start_server()
        self.window_manager = None
        if window_manager and shutil.which("openbox"):
            self.window_manager = self._spawn(["openbox", "--sm-disable"])
            time.sleep(0.5)
        self.run(["setxkbmap", "se"])
        check("layout:     se" in self.run(["setxkbmap", "-query"]),
              "the Swedish layout did not take")
        self.program = None
        self.program_log = None

    # ---- processes ----
    def _spawn(self, argv, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(argv, env=kwargs.pop("env", self.env), **kwargs)
        self.processes.append(process)
        return process

    def _start_server(self):
        """Xvfb picks a free display number itself and writes it to a pipe once it
        accepts connections, so tests running side by side never collide. It must not
        reset when its last client leaves, or the keyboard layout set here is lost."""
        read_end, write_end = os.pipe()
        self.xvfb = self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 self.screen + "x24", "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            check(time.monotonic() < deadline and self.xvfb.poll() is None,
                  "Xvfb did not start")
            chunk = os.read(read_end, 16)
            check(chunk != b"", "Xvfb did not report its display")
            number += chunk
        os.close(read_end)
        self.display = f":{int(number)}"
        self.env["DISPLAY"] = self.display

    def run(self, argv, check_result=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True)
        if check_result and result.returncode != 0:
            raise Failure(f"{argv[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def home_env(self, home=None):
        """The desktop's environment with the XDG folders of `home` (a fresh one by
        default); returns the environment and the home folder."""
        home = home or tempfile.mkdtemp(prefix="home-", dir=self.tmp)
        env = dict(self.env)
        env["HOME"] = home
        env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
        env["XDG_DATA_HOME"] = os.path.join(home, "data")
        env["XDG_CACHE_HOME"] = os.path.join(home, "cache")
        return env, home

    def start_program(self, program, extra_env=None, home=None):
        """Starts the program with the XDG folders of `home` (a fresh one by default)."""
        env, home = self.home_env(home)
        env["PELLVIK_LOG_COMMANDS"] = "1"
        # A GLib critical is a fault of ours: it ends the program here, not only in a
        # stricter build.
        env["G_DEBUG"] = "fatal-criticals"
        env.update(extra_env or {})
        self._install_browser(env)
        self.program_log = open(os.path.join(self.tmp, f"program-{time.time()}.log"), "w+")
        self.started_at = time.monotonic()
        self.program = subprocess.Popen([program], env=env, stdout=self.program_log,
                                        stderr=subprocess.STDOUT)
        self.processes.append(self.program)
        self.home = home
        return home

    def _install_browser(self, env):
        """Makes a stand-in web browser the desktop's handler for http and https: it only
        writes the address it was given to opened-urls in the home folder."""
        home = env["HOME"]
        script = os.path.join(home, "record-url")
        with open(script, "w") as out:
            out.write('#!/bin/sh\nprintf "%s\\n" "$1" >> "$HOME/opened-urls"\n')
        os.chmod(script, 0o755)
        applications = os.path.join(env["XDG_DATA_HOME"], "applications")
        os.makedirs(applications, exist_ok=True)
        with open(os.path.join(applications, "record-url.desktop"), "w") as out:
            out.write("[Desktop Entry]\nType=Application\nName=Record URL\n"
                      f"Exec={script} %u\nMimeType=x-scheme-handler/http;"
                      "x-scheme-handler/https;\nNoDisplay=true\n")
        os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
        with open(os.path.join(env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as out:
            out.write("[Default Applications]\nx-scheme-handler/http=record-url.desktop\n"
                      "x-scheme-handler/https=record-url.desktop\n")

    def opened_urls(self):
        try:
            return open(os.path.join(self.home, "opened-urls")).read().split()
        except FileNotFoundError:
            return []

    def windows_named(self, pattern):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                                env=self.env, capture_output=True, text=True)
        return result.stdout.split()

    def other_windows(self):
        """Ids of the managed windows other than the program's main window (needs the
        window manager)."""
        listing = self.run(["wmctrl", "-l"], check_result=False)
        ids = [str(int(line.split()[0], 16)) for line in listing.splitlines() if line.strip()]
        return [i for i in ids if i != self.window]

    def log(self):
        self.program_log.flush()
        self.program_log.seek(0)
        return self.program_log.read()

    def wait_for_log(self, text, timeout=5.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.log():
                return True
            time.sleep(0.05)
        return False

    def wait_for_exit(self, timeout=10.0):
        try:
            return self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.program_log:
            self.program_log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # ---- the window ----
    def find_window(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                     f"^{WINDOW_NAME}$"], env=self.env, capture_output=True,
                                    text=True)
            ids = result.stdout.split()
            if ids:
                self.window = ids[0]
                return self.window
            if self.program and self.program.poll() is not None:
                raise Failure(f"the program ended early:\n{self.log()}")
            time.sleep(0.02)
        raise Failure("the window did not appear")

    def geometry(self):
        """(x, y, width, height) of the program's own window on the screen."""
        info = self.run(["xwininfo", "-id", self.window])
        values = {}
        for line in info.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if line.startswith(key + ":"):
                    values[key] = int(line.split(":")[1])
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"],
                values["Width"], values["Height"])

    def window_name(self):
        return self.run(["xdotool", "getwindowname", self.window]).strip()

    def focus(self):
        self.run(["xdotool", "windowactivate", "--sync", self.window], check_result=False)
        self.run(["xdotool", "windowfocus", "--sync", self.window], check_result=False)

    # ---- input ----
    def key(self, *names, delay_ms=60):
        self.run(["xdotool", "key", "--delay", str(delay_ms), *names])

    def click_window(self, x, y, button=1, hold=0.12):
        """A click at (x, y) relative to the window's top-left corner, the button held
        about as long as a person holds it (longer than one 40 ms game step)."""
        self.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y)])
        time.sleep(0.05)
        self.run(["xdotool", "mousedown", str(button)])
        time.sleep(hold)
        self.run(["xdotool", "mouseup", str(button)])

    def move_window_pointer(self, x, y):
        self.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y)])

    # ---- pictures ----
    def screenshot(self, save_as=None):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                             env=self.env, capture_output=True, check=True).stdout
        if save_as:
            with open(save_as, "wb") as out:
                out.write(ppm)
        return Screenshot(ppm, save_as)

    def save_png(self, box, path):
        """Saves the screen box (x, y, width, height) as a PNG."""
        x, y, w, h = box
        subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                        path], env=self.env, check=True)
