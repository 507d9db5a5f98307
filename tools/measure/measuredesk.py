"""A private X server for measuring the desktop programs.

Starts Xvfb on a free display (and openbox when installed), sets the Swedish layout,
starts a program with XDG folders of its own (fresh ones unless a home is given) and
PELLVIK_STATS_FILE (the shell's opt-in
figures, see app/RunStats.h), and reads what the measurements need: the stats lines,
the CPU time of a process from /proc, its peak resident size. Everything it starts it
stops again.
"""

import os
import subprocess
import time

# The private X desktop of the end-to-end tests: Xvfb, openbox, the Swedish layout.
from pellvikdrive import desktop
from pellvikdrive.desktop import Failure, check  # noqa: F401

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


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


class Desktop(desktop.Desktop):
    """The test desktop, plus what the measurements start programs with."""

    def program_env(self, stats_path, extra=None, home=None):
        """The environment of a start with the XDG folders of `home` (fresh by default)."""
        env, _ = self.home_env(home)
        env["PELLVIK_STATS_FILE"] = stats_path
        env.update(extra or {})
        return env

    def start(self, argv, env):
        """Starts the program; returns the steady-clock ns just before the exec."""
        self.program_log = open(os.path.join(self.tmp, "program.log"), "w+")
        before = time.monotonic_ns()
        self.program = self._spawn(argv, env=env, stdout=self.program_log,
                                   stderr=subprocess.STDOUT)
        return before

    def new_home(self):
        """An empty home folder that several starts can share (what a player's next
        start finds: the settings and the identity the first start wrote)."""
        _, home = self.home_env()
        return home

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "40", text])
