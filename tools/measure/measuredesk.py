"""A private X server for measuring the desktop programs.

Starts Xvfb on a free display (and openbox when installed), sets the Swedish layout,
starts a program with fresh XDG folders and PELLVIK_STATS_FILE (the shell's opt-in
figures, see app/RunStats.h), and reads what the measurements need: the stats lines,
the CPU time of a process from /proc, its peak resident size. Everything it starts it
stops again.
"""

import os
import shutil
import subprocess
import tempfile
import time

WINDOW_NAME = "Fråga Pellvik"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def cpu_seconds(pid):
    """utime + stime of the whole process (all threads), from /proc/<pid>/stat."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # fields[0] is the state (field 3); utime and stime are fields 14 and 15.
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def cpu_ns(pid):
    """Time on a CPU of every thread of the process, in ns (schedstat, finer than ticks)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def status_kb(pid, name):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    return 0


def resident_kb_by_kind(pid):
    """Resident kB of the process by kind of mapping, from /proc/<pid>/smaps: "heap"
    (the malloc heap and anonymous mappings), "shm" (System V shared memory, which X
    clients use to hand images to the server), "files" (the program and its libraries)."""
    kinds = {"heap": 0, "shm": 0, "files": 0, "other": 0}
    kind = "other"
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 5 and "-" in parts[0] and ":" in parts[3]:
                name = parts[5] if len(parts) > 5 else ""
                if "SYSV" in line:
                    kind = "shm"
                elif name in ("", "[heap]"):
                    kind = "heap"
                elif name.startswith("/"):
                    kind = "files"
                else:
                    kind = "other"
            elif parts and parts[0] == "Rss:":
                kinds[kind] += int(parts[1])
    return kinds


class Stats:
    """The lines the shell appends: event, steady-clock ns, steps, passes, answers."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        try:
            with open(self.path) as f:
                rows = [line.split() for line in f if line.strip()]
        except FileNotFoundError:
            return []
        return [(r[0], int(r[1]), int(r[2]), int(r[3]), int(r[4])) for r in rows if len(r) == 5]

    def wait_for(self, event, count=1, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = [line for line in self.lines() if line[0] == event]
            if len(found) >= count:
                return found[count - 1]
            time.sleep(0.005)
        raise Failure(f"no '{event}' line {count} in {timeout} s")


class Desktop:
    def __init__(self, window_manager=True):
        self.tmp = tempfile.mkdtemp(prefix="pellvik-measure-")
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "GDK_BACKEND", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)
        self.env["GDK_BACKEND"] = "x11"
        self.env["NO_AT_BRIDGE"] = "1"
        self.env["GTK_THEME"] = "Adwaita"
        self.processes = []
        self._start_server()
        if window_manager and shutil.which("openbox"):
            self._spawn(["openbox", "--sm-disable"])
            time.sleep(0.5)
        self.run(["setxkbmap", "se"])
        self.program = None

    def _spawn(self, argv, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(argv, env=kwargs.pop("env", self.env), **kwargs)
        self.processes.append(process)
        return process

    def _start_server(self):
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            check(time.monotonic() < deadline, "Xvfb did not start")
            chunk = os.read(read_end, 16)
            check(chunk != b"", "Xvfb did not report its display")
            number += chunk
        os.close(read_end)
        self.env["DISPLAY"] = f":{int(number)}"

    def run(self, argv, check_result=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True)
        if check_result and result.returncode != 0:
            raise Failure(f"{argv[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def program_env(self, stats_path, extra=None):
        home = tempfile.mkdtemp(prefix="home-", dir=self.tmp)
        env = dict(self.env)
        env["HOME"] = home
        env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
        env["XDG_DATA_HOME"] = os.path.join(home, "data")
        env["XDG_CACHE_HOME"] = os.path.join(home, "cache")
        env["PELLVIK_STATS_FILE"] = stats_path
        env.update(extra or {})
        return env

    def start(self, argv, env):
        """Starts the program; returns the steady-clock ns just before the exec."""
        log = open(os.path.join(self.tmp, "program.log"), "w")
        before = time.monotonic_ns()
        self.program = self._spawn(argv, env=env, stdout=log, stderr=subprocess.STDOUT)
        return before

    def window(self, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", WINDOW_NAME],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            if found:
                return found[0]
            time.sleep(0.05)
        raise Failure("the program's window did not appear")

    def focus(self, window):
        self.run(["xdotool", "windowactivate", "--sync", window], check_result=False)
        self.run(["xdotool", "windowfocus", "--sync", window], check_result=False)

    def key(self, *names):
        self.run(["xdotool", "key", "--delay", "30"] + list(names))

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "40", text])

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)
