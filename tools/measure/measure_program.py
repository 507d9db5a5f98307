#!/usr/bin/env python3
"""Start-up time, idle CPU and memory of a desktop program of the game, measured on a
private X server (Xvfb) and driven with xdotool as a user would.

    measure_program.py startup [--runs 10] [--first-starts] [--vs PROGRAM_B | --vs-minimal-gtk] PROGRAM...
    measure_program.py cpu     [--seconds 30] [--rounds 1] [--screen question|intro|answer] [--fullscreen]
                               [--vs PROGRAM_B [--vs-wineprefix DIR] | --vs-floor | --vs-windowed] PROGRAM...
    measure_program.py memory  [--questions 1000] PROGRAM...

PROGRAM is the command that starts the program: build/linux/bin/fraga-pellvik, or
"wine build/windows/bin/FragaPellvik.exe" (with --wine, which also names the process to
watch and passes the stats file as a Windows path).

Side by side (--vs, one string split as a shell splits words): start-up runs A and B
in turn, A B A B ..., and takes the ratio pair by pair; cpu runs A and B at the same
time, each on a private X server of its own, over the same window of time, for each
of --rounds rounds (the order of starting them alternates). --vs-minimal-gtk is B =
a minimal GTK 3 window with a 400 x 320 area (minimal_gtk_window.c, built here), timed
the same way. --vs-floor is B = the floor of the idle figure: plain Xlib waking 25 times
a second to put a coin-sized block of a MIT-SHM image (floor_x11_put.c, built here).
--fullscreen idles A in full screen (F11, the Linux program's), on a screen of --desk-screen (1280x800 by
default then, where the frame is shown at twice its size); --vs-windowed is B = the same
program windowed, on a screen of the same size. The X server's CPU is reported beside
each program's. Medians and ranges are printed. Under wine, give B a prefix of its own (--vs-wineprefix):
in one prefix both programs share one wineserver, whose CPU is then reported for both,
and one desktop, where only one of the two windows is in front.

Start-up is timed warm, as a player's next start: each program keeps one home (XDG
folders) over all its runs, and starts once untimed before them, so that the timed
starts find the settings and files a start leaves, and the files of the program and
its libraries in the page cache. With --first-starts every timed start gets fresh,
empty folders instead (the program then creates its files in every start), as this
script did before.

The figures come from /proc (CPU time, peak resident size) and from the shell's opt-in
stats lines (PELLVIK_STATS_FILE, app/RunStats.h): the steady-clock time of the first
presented frame, the step count every 25 steps, each answer shown.
"""

import argparse
import json
import os
import shlex
import statistics
import subprocess
import sys
import time

import measuredesk
from measuredesk import Desktop, Failure, Stats, check

STEPS_PER_SECOND = 25


def parent_of(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return int(f.read().rsplit(")", 1)[1].split()[1])
    except (OSError, ValueError, IndexError):
        return 0


def started_by(pid, ancestor):
    while pid > 1:
        if pid == ancestor:
            return True
        pid = parent_of(pid)
    return False


def program_pid(desk, args):
    """The process that runs the game: the program itself, or under wine the process
    started from ours whose command line names the .exe."""
    if not args.wine:
        return desk.program.pid
    exe = os.path.basename(args.program[-1])
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    cmdline = f.read().split(b"\0")
            except OSError:
                continue
            if (cmdline and cmdline[0].decode(errors="replace").endswith(exe)
                    and started_by(int(entry), desk.program.pid)):
                return int(entry)
        time.sleep(0.05)
    raise Failure(f"no process started by us runs {exe}")


def wine_prefix(args):
    """The wine prefix a program runs in: its own (--vs-wineprefix for B), else WINEPREFIX."""
    prefix = getattr(args, "wineprefix", None) or os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    return os.path.abspath(prefix)


def wineserver_pid(args):
    """The wineserver of the program's prefix (each prefix has its own)."""
    prefix = os.path.realpath(wine_prefix(args))
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/comm") as f:
                    if not f.read().strip().startswith("wineserver"):
                        continue
                with open(f"/proc/{entry}/environ", "rb") as f:
                    environ = f.read().split(b"\0")
            except OSError:
                continue
            for item in environ:
                if item.startswith(b"WINEPREFIX=") and os.path.realpath(item[11:].decode()) == prefix:
                    return int(entry)
    return None


def launch(desk, args, tag, home=None):
    stats_path = os.path.join(desk.tmp, f"stats-{tag}.txt")
    shown_path = stats_path
    if args.wine:
        shown_path = "Z:" + stats_path.replace("/", "\\")
    env = desk.program_env(shown_path, home=home)
    if args.wine:
        for name in ("WINEDEBUG", "WINEDLLOVERRIDES"):
            if name in os.environ:
                env[name] = os.environ[name]
        env["WINEPREFIX"] = wine_prefix(args)
    before = desk.start(args.program, env)
    return Stats(stats_path), before


def to_question_screen(desk, stats, screen="question", fullscreen=False):
    window = desk.find_window(timeout=20.0)
    desk.focus()
    stats.wait_for("present", timeout=20)
    time.sleep(0.5)
    if screen in ("question", "answer"):
        desk.key("Return")
    time.sleep(0.5)
    if screen == "answer":
        # A still screen: the answer stays shown until the next key.
        desk.type("a")
        desk.key("Return")
        stats.wait_for("answer", timeout=20)
    if fullscreen:
        desk.key("F11")
        wanted = tuple(int(n) for n in desk.screen.split("x"))
        deadline = time.monotonic() + 10
        while desk.geometry()[2:] != wanted:
            check(time.monotonic() < deadline, f"F11 did not go full screen: {desk.geometry()}")
            time.sleep(0.05)
    return window


def stop(desk):
    if desk.program and desk.program.poll() is None:
        desk.program.terminate()
        try:
            desk.program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            desk.program.kill()
            desk.program.wait()


def startup_once(desk, args, tag, home=None):
    stats, before = launch(desk, args, tag, home)
    present = stats.wait_for("present", timeout=30)
    stop(desk)
    time.sleep(0.3)
    return (present[1] - before) / 1e6


def summary(values, unit):
    return {
        f"runs_{unit}": [round(v, 3) for v in values],
        f"median_{unit}": round(statistics.median(values), 3),
        f"min_{unit}": round(min(values), 3),
        f"max_{unit}": round(max(values), 3),
    }


def build_yardstick(desk, name, flags):
    """Builds tools/measure/<name>.c (a program measured beside the game) into the
    desktop's folder; returns the binary's path."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".c")
    binary = os.path.join(desk.tmp, name)
    subprocess.run(["cc", "-O2", "-o", binary, source] + flags, check=True)
    return binary


def minimal_gtk_window(desk):
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "gtk+-3.0"], check=True,
                           capture_output=True, text=True).stdout.split()
    return [build_yardstick(desk, "minimal_gtk_window", flags)]


def floor_x11_put(desk):
    return [build_yardstick(desk, "floor_x11_put", ["-lX11", "-lXext"]), measuredesk.desktop.WINDOW_NAME]


def startup_home(desk, args, tag):
    """The home a program's timed starts share, after one untimed start in it; None
    (fresh folders for every start) with --first-starts."""
    if args.first_starts:
        return None
    home = desk.new_home()
    startup_once(desk, args, f"{tag}-untimed", home)
    return home


def measure_startup(desk, args):
    if not args.vs:
        home = startup_home(desk, args, "startup")
        times = [startup_once(desk, args, f"startup{run}", home) for run in range(args.runs)]
        return {"warm_home": not args.first_starts, **summary(times, "ms")}
    other = argparse.Namespace(**vars(args))
    other.program = args.vs
    home_a = startup_home(desk, args, "a")
    home_b = startup_home(desk, other, "b")
    a, b = [], []
    for run in range(args.runs):
        a.append(startup_once(desk, args, f"a{run}", home_a))
        b.append(startup_once(desk, other, f"b{run}", home_b))
    return {"warm_home": not args.first_starts, "a": summary(a, "ms"), "b": summary(b, "ms"),
            "a_over_b": summary([x / y for x, y in zip(a, b)], "ratio")}


def steps_at(lines, ns):
    """The step count at steady-clock time ns, between the two stats lines around it."""
    rows = [(line[1], line[2]) for line in lines if line[0] in ("steps", "answer", "present")]
    rows.sort()
    for (t0, s0), (t1, s1) in zip(rows, rows[1:]):
        if t0 <= ns <= t1:
            return s0 + (s1 - s0) * (ns - t0) / (t1 - t0) if t1 > t0 else s0
    raise Failure("no stats lines around the moment asked for")


class Watched:
    """One program brought to its idle screen, and its counters at the window's ends."""

    def __init__(self, desk, args, tag):
        self.desk, self.args = desk, args
        self.stats, _ = launch(desk, args, tag)
        to_question_screen(desk, self.stats, args.screen, args.fullscreen)
        self.pid = program_pid(desk, args)
        self.server = wineserver_pid(args) if args.wine else None

    def sample(self):
        return (time.monotonic_ns(), measuredesk.cpu_seconds(self.pid), measuredesk.cpu_ns(self.pid),
                measuredesk.cpu_ns(self.server) if self.server else 0, measuredesk.cpu_ns(self.desk.xvfb.pid))


def measure_cpu(desk, args):
    if args.vs:
        return measure_cpu_side_by_side(desk, args)
    watched = Watched(desk, args, "cpu")
    time.sleep(3)  # settle on the question screen
    if args.shot:
        desk.run(["import", "-window", "root", args.shot])
    before = watched.sample()
    time.sleep(args.seconds)
    after = watched.sample()
    return cpu_result(watched, before, after)


def measure_cpu_side_by_side(desk, args):
    other = argparse.Namespace(**vars(args))
    other.program = args.vs
    other.wineprefix = args.vs_wineprefix
    if args.vs_windowed:
        other.fullscreen = False
    other_desk = Desktop(screen=args.desk_screen)
    rounds = {"a": [], "b": []}
    try:
        for round_number in range(args.rounds):
            order = [("a", desk, args), ("b", other_desk, other)]
            if round_number % 2:
                order.reverse()
            watched = {name: Watched(d, a, f"cpu-{name}{round_number}") for name, d, a in order}
            time.sleep(3)
            before = {name: w.sample() for name, w in watched.items()}
            time.sleep(args.seconds)
            after = {name: w.sample() for name, w in watched.items()}
            for name, w in watched.items():
                result = cpu_result(w, before[name], after[name])
                print(f"  round {round_number} {name}: {result['cpu_share_pct']} % "
                      f"(X server {result['xserver_cpu_share_pct']} %)", file=sys.stderr, flush=True)
                rounds[name].append(result)
    finally:
        stop(other_desk)
        other_desk.close()
    out = {}
    for name, results in rounds.items():
        out[name] = {key: summary([r[key] for r in results], "of_rounds")
                     for key in ("cpu_share_pct", "xserver_cpu_share_pct", "wineserver_cpu_share_pct",
                                 "steps_per_s", "passes_per_s")
                     if all(r.get(key) is not None for r in results)}
        out[name]["drift_steps_min_max"] = [r["drift_steps_min_max"] for r in results]
    return out


def cpu_result(watched, before, after):
    desk, stats = watched.desk, watched.stats
    t0, cpu0, ns0, server0, x0 = before
    t1, cpu1, ns1, server1, x1 = after
    time.sleep(1.5)  # one more stats line after the window
    lines = stats.lines()
    stop(desk)
    server = watched.server

    wall = (t1 - t0) / 1e9
    steps = steps_at(lines, t1) - steps_at(lines, t0)
    # Drift: how far the step count strays from 25 per second of steady clock, over the
    # window, measured at every stats line inside it.
    inside = [line for line in lines if line[0] == "steps" and t0 <= line[1] <= t1]
    offsets = [line[2] - STEPS_PER_SECOND * (line[1] - inside[0][1]) / 1e9 - inside[0][2] for line in inside]
    per_second = []
    for second in range(int(wall)):
        a, b = t0 + second * 10**9, t0 + (second + 1) * 10**9
        per_second.append(round(steps_at(lines, b) - steps_at(lines, a), 2))
    passes = [line for line in lines if t0 <= line[1] <= t1]
    result = {
        "wall_s": round(wall, 3),
        "cpu_ticks_s": round(cpu1 - cpu0, 3),
        "cpu_share_ticks_pct": round(100 * (cpu1 - cpu0) / wall, 3),
        "cpu_schedstat_s": round((ns1 - ns0) / 1e9, 4),
        "cpu_share_pct": round(100 * (ns1 - ns0) / 1e9 / wall, 3),
        "xserver_cpu_share_pct": round(100 * (x1 - x0) / 1e9 / wall, 3),
        "steps": round(steps, 2),
        "steps_per_s": round(steps / wall, 3),
        "drift_steps_min_max": [round(min(offsets), 2), round(max(offsets), 2)] if offsets else None,
        "steps_each_second_min_max": [min(per_second), max(per_second)] if per_second else None,
        "passes_per_s": round((passes[-1][3] - passes[0][3]) / ((passes[-1][1] - passes[0][1]) / 1e9), 2)
        if len(passes) > 1 else None,
    }
    if server:
        result["wineserver_cpu_share_pct"] = round(100 * (server1 - server0) / 1e9 / wall, 3)
    return result


def measure_memory(desk, args):
    stats, _ = launch(desk, args, "memory")
    to_question_screen(desk, stats)
    pid = program_pid(desk, args)
    marks = sorted({1, 2, 10, 100, 250, 500, 750, args.questions} | set(range(args.every, args.questions + 1, args.every))
                   if args.every else {1, 2, 10, 100, 250, 500, 750, args.questions})
    samples = []
    retries = 0
    started = time.monotonic()
    for question in range(1, args.questions + 1):
        while True:
            # After an answer the first key typed starts the next question.
            desk.key("a")
            time.sleep(0.09)
            desk.key("Return")
            try:
                stats.wait_for("answer", count=question, timeout=3.0)
                break
            except Failure:
                retries += 1
                check(retries < 50, "the answers stopped coming")
        time.sleep(0.1)  # the step of the answer swallows keys typed meanwhile
        if question in marks:
            kinds = measuredesk.resident_kb_by_kind(pid)
            samples.append({"questions": question, "VmHWM_kB": measuredesk.status_kb(pid, "VmHWM"),
                            "VmRSS_kB": measuredesk.status_kb(pid, "VmRSS"),
                            "heap_kB": kinds["heap"], "shm_kB": kinds["shm"]})
            print(f"  {samples[-1]}", file=sys.stderr, flush=True)
    stop(desk)
    return {"samples": samples, "retries": retries, "minutes": round((time.monotonic() - started) / 60, 1),
            "growth_after_first_kB": samples[-1]["VmHWM_kB"] - samples[0]["VmHWM_kB"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("what", choices=["startup", "cpu", "memory"])
    parser.add_argument("program", nargs="+")
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--questions", type=int, default=1000)
    parser.add_argument("--every", type=int, default=0, help="memory: also sample every this many questions")
    parser.add_argument("--screen", choices=["question", "intro", "answer"], default="question",
                        help="cpu: the screen to idle on (answer: a question asked, its answer shown)")
    parser.add_argument("--fullscreen", action="store_true", help="cpu: idle in full screen (F11)")
    parser.add_argument("--desk-screen", help="the private X server's screen, WxH (1024x768; 1280x800 "
                                              "with --fullscreen)")
    parser.add_argument("--vs-windowed", action="store_true",
                        help="cpu --fullscreen: the second program is the same one, windowed")
    parser.add_argument("--shot", help="cpu: a screenshot of the idle screen, to look at")
    parser.add_argument("--vs", help="a second program, measured side by side (see above)")
    parser.add_argument("--vs-minimal-gtk", action="store_true",
                        help="startup: the second program is a minimal GTK 3 window")
    parser.add_argument("--vs-floor", action="store_true",
                        help="cpu: the second program is the floor (plain Xlib, a coin-sized put 25 times a second)")
    parser.add_argument("--first-starts", action="store_true",
                        help="startup: fresh XDG folders for every timed start (no untimed start first)")
    parser.add_argument("--rounds", type=int, default=1, help="cpu with --vs: rounds side by side")
    parser.add_argument("--vs-wineprefix",
                        help="cpu --vs --wine: a wine prefix of B's own, so that it has its own wineserver "
                             "(measured beside it) and its own desktop; in one prefix the two windows share "
                             "one desktop, where only one of them can be in front")
    args = parser.parse_args()
    if not args.desk_screen:
        args.desk_screen = "1280x800" if args.fullscreen else "1024x768"
    desk = Desktop(screen=args.desk_screen)
    if args.vs:
        args.vs = shlex.split(args.vs)
    elif args.vs_windowed:
        args.vs = list(args.program)
    elif args.vs_minimal_gtk:
        args.vs = minimal_gtk_window(desk)
    elif args.vs_floor:
        args.vs = floor_x11_put(desk)
    try:
        measure = {"startup": measure_startup, "cpu": measure_cpu, "memory": measure_memory}[args.what]
        result = measure(desk, args)
    finally:
        stop(desk)
        desk.close()
    result["command"] = " ".join(sys.argv)
    print(json.dumps(result, indent=2))


if __name__ == "__main__":
    main()
