#!/usr/bin/env python3
"""The portable zip holds the program as built and a read-me that Notepad shows with
its line breaks and its å, ä and ö, nothing else.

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
            # Older Notepad reads a text without a byte-order mark in the system's code page.
            if not readme.startswith(b"\xef\xbb\xbf"):
                failures.append("README.txt has no UTF-8 byte-order mark")
            readme = readme[3:]
            try:
                readme.decode("utf-8")
            except UnicodeDecodeError:
                failures.append("README.txt is not UTF-8")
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
