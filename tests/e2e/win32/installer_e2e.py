#!/usr/bin/env python3
"""The Windows installer under wine, as a user without administrator rights meets it:
a quiet install, the program in the user's programs folder, a Start-menu shortcut that
starts it, an entry among the installed programs, and a quiet uninstall that leaves no
file of the game behind.

    installer_e2e.py INSTALLER.msi PREFIX_DIR OUTPUT_DIR
"""
import glob
import os
import subprocess
import sys

from game_e2e import Desktop, Failure, check

UNINSTALL = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"


def product_code(msi):
    table = subprocess.run(["msiinfo", "export", msi, "Property"], capture_output=True, text=True,
                           check=True).stdout
    for line in table.splitlines():
        name, _, value = line.partition("\t")
        if name == "ProductCode":
            return value.strip()
    raise Failure("no ProductCode in " + msi)


def game_files(prefix):
    """Files and folders under drive_c whose name holds the game's name."""
    found = []
    for folder, dirs, files in os.walk(os.path.join(prefix, "drive_c")):
        for name in dirs + files:
            if "pellvik" in name.lower():
                found.append(os.path.join(folder, name))
    return sorted(found)


def uninstall_entry(desktop, code):
    """The installed-programs entry's values, from whichever root wine keeps it in."""
    for root in ("HKCU\\", "HKLM\\"):
        text = desktop.wine_reg(["query", root + UNINSTALL + code], check_result=False)
        values = {}
        for line in text.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2]
        if values:
            return values
    return None


def msiexec(desktop, *arguments):
    result = subprocess.run(["wine", "msiexec"] + list(arguments), env=desktop.env, capture_output=True,
                            timeout=180)
    check(result.returncode == 0, "msiexec %s exited with %d" % (" ".join(arguments), result.returncode))


def scenario(desktop, msi):
    code = product_code(msi)
    # A run that failed half-way may have left the product installed in the shared prefix.
    subprocess.run(["wine", "msiexec", "/x", msi, "/qn"], env=desktop.env, capture_output=True, timeout=180)
    check(game_files(desktop.prefix) == [], "game files before the install: %r" % game_files(desktop.prefix))
    msiexec(desktop, "/i", msi, "/qn")

    programs = glob.glob(os.path.join(desktop.prefix, "drive_c/users/*/AppData/Local/Programs/Fråga Pellvik"))
    check(len(programs) == 1, "no folder in the user's programs folder: %r" % game_files(desktop.prefix))
    exe = os.path.join(programs[0], "FragaPellvik.exe")
    check(os.path.isfile(exe), "no FragaPellvik.exe in " + programs[0])
    shortcuts = glob.glob(os.path.join(desktop.prefix,
                                       "drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/"
                                       "Fråga Pellvik.lnk"))
    check(len(shortcuts) == 1, "no Start-menu shortcut: %r" % game_files(desktop.prefix))
    entry = uninstall_entry(desktop, code)
    check(entry is not None, "no installed-programs entry for " + code)
    check("Pellvik" in entry.get("DisplayName", ""), "entry named %r" % entry.get("DisplayName"))
    check(code.lower() in entry.get("UninstallString", "").lower(), "uninstall string %r" % entry)
    print("installed-programs entry:", entry)

    # The shortcut is what a user clicks: it has to start the installed program.
    desktop.start(exe, ["wine", "start", "/unix", shortcuts[0]])
    desktop.grab("installed")
    # The program runs apart from `start`: ending the prefix's processes ends it.
    subprocess.run(["wineserver", "-k"], env=desktop.env, capture_output=True)
    subprocess.run(["wineserver", "-w"], env=desktop.env, capture_output=True, timeout=60)

    msiexec(desktop, "/x", msi, "/qn")
    left = game_files(desktop.prefix)
    check(left == [], "files left after the uninstall: %r" % left)
    check(uninstall_entry(desktop, code) is None, "the installed-programs entry is still there")


def main():
    msi, prefix, output = sys.argv[1:4]
    if not msi:
        print("SKIPPED: no installer was built (wixl is missing)")
        return 77
    os.makedirs(output, exist_ok=True)
    desktop = Desktop(os.path.abspath(prefix), output)
    try:
        scenario(desktop, os.path.abspath(msi))
        print("1 passed, 0 failed")
        return 0
    except (Failure, subprocess.SubprocessError) as failure:
        print("FAILED:", failure)
        print("0 passed, 1 failed")
        return 1
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
