#!/usr/bin/env python3
"""Runs a command on a private Xvfb display of its own (no window manager).

    with_display.py <command> [arguments...]
"""

import subprocess
import sys

from pellvikdrive.desktop import Desktop, Failure

if __name__ == "__main__":
    try:
        desktop = Desktop(window_manager=False)
    except Failure as failure:
        print(f"FAILED: {failure}")
        sys.exit(1)
    try:
        sys.exit(subprocess.run(sys.argv[1:], env=desktop.env).returncode)
    finally:
        desktop.close()
