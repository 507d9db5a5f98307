#!/usr/bin/env python3
"""Measures the Linux program under its own X server (not a test; prints numbers):
the time from start to the first presented frame (the intro's logo on the screen), and
the processor time the idle game takes on the question screen over 10 seconds.

    measure.py <path of the program> [runs]
"""

import os
import statistics
import sys
import time

from desktop import Desktop

IDLE_SECONDS = 10


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line, in clock ticks.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def first_frame_seconds(desktop, started):
    """Seconds from the start until the intro's logo (blue, at frame x 28..202,
    y 45..185) is on the screen."""
    while True:
        windows = desktop.windows_named("^Fråga Pellvik$")
        if windows:
            desktop.window = windows[0]
            shot = desktop.screenshot()
            x, y, w, h = desktop.geometry()
            for row in range(h):
                if shot.pixel(x + w - 1, y + row) == (0, 0, 0):
                    break
            colours = shot.region_colours(x + 60, y + row + 80, x + 170, y + row + 150, step=5)
            if any(b > 150 and r < 100 for (r, g, b) in colours):
                return time.monotonic() - started
        if time.monotonic() - started > 30:
            raise RuntimeError("no frame in 30 seconds")
        time.sleep(0.01)


def main(program, runs):
    starts, idles = [], []
    for _ in range(runs):
        desktop = Desktop()
        try:
            started = time.monotonic()
            desktop.start_program(program, extra_env={"PELLVIK_LOG_COMMANDS": "0"})
            starts.append(first_frame_seconds(desktop, started))
            desktop.focus()
            desktop.key("Return")
            time.sleep(2)
            pid = desktop.program.pid
            before, t0 = cpu_seconds(pid), time.monotonic()
            time.sleep(IDLE_SECONDS)
            used, wall = cpu_seconds(pid) - before, time.monotonic() - t0
            idles.append(100.0 * used / wall)
        finally:
            desktop.close()
    print("start to first presented frame: " +
          ", ".join(f"{s * 1000:.0f} ms" for s in starts) +
          f" (median {statistics.median(starts) * 1000:.0f} ms)")
    print(f"idle question screen, {IDLE_SECONDS} s: " +
          ", ".join(f"{c:.1f} %" for c in idles) +
          f" of one core (median {statistics.median(idles):.1f} %)")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3)
