#!/usr/bin/env python3
"""The portable zip holds the program as built and a read-me that Notepad shows with
its line breaks, nothing else.

    portable_zip_test.py PORTABLE.zip PROGRAM.exe
"""
import sys
import zipfile


def main():
    archive, program = sys.argv[1:3]
    failures = []
    with zipfile.ZipFile(archive) as zip_file:
        names = sorted(zip_file.namelist())
        if names != ["FragaPellvik.exe", "README.txt"]:
            failures.append("entries %r" % names)
        else:
            if zip_file.read("FragaPellvik.exe") != open(program, "rb").read():
                failures.append("the zip's FragaPellvik.exe is not the program as built")
            readme = zip_file.read("README.txt")
            if b"\n" in readme.replace(b"\r\n", b""):
                failures.append("README.txt has line feeds without carriage returns")
            if b"FragaPellvik.exe" not in readme or "Fråga Pellvik".encode() not in readme:
                failures.append("README.txt does not name the game and its program")
    for failure in failures:
        print("FAILED:", failure)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
