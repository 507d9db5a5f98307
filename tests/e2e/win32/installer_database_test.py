#!/usr/bin/env python3
"""The installer's database as Windows reads it, without running it: the code page its
strings are read in (1252, so the folder, the shortcut and the product keep their å on a
system of any code page), the product's name, and one publisher's name in the installer
and in the program's version block.

    installer_database_test.py INSTALLER.msi PROGRAM.exe PUBLISHER
"""
import subprocess
import sys


def msiinfo(*arguments):
    return subprocess.run(["msiinfo"] + list(arguments), capture_output=True, text=True, check=True).stdout


def version_string(program, name):
    """A value of the program's version block (StringFileInfo), read from the file: the
    UTF-16 key, padding to a 32-bit boundary, then the UTF-16 value up to its zero."""
    data = open(program, "rb").read()
    key = (name + "\0").encode("utf-16-le")
    at = data.find(key)
    if at < 0:
        return None
    # Blocks start on 32-bit boundaries, as does the resource data in the file.
    start = (at + len(key) + 3) & ~3
    end = start
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[start:end].decode("utf-16-le")


def main():
    msi, program, publisher = sys.argv[1:4]
    failures = []
    codepage = msiinfo("export", msi, "_ForceCodepage").split()
    if codepage[:1] != ["1252"]:
        failures.append("the database's code page is %r, not 1252" % codepage[:1])
    properties = {}
    for line in msiinfo("export", msi, "Property").splitlines():
        name, _, value = line.partition("\t")
        properties[name] = value.strip()
    if properties.get("ProductName") != "Fråga Pellvik":
        failures.append("product name %r" % properties.get("ProductName"))
    if properties.get("Manufacturer") != publisher:
        failures.append("the installer's manufacturer is %r, not %r" % (properties.get("Manufacturer"), publisher))
    author = [line.split(":", 1)[1].strip() for line in msiinfo("suminfo", msi).splitlines()
              if line.startswith("Author:")]
    if author != [publisher]:
        failures.append("the installer's author is %r, not %r" % (author, publisher))
    company = version_string(program, "CompanyName")
    if company != publisher:
        failures.append("the program's CompanyName is %r, not %r" % (company, publisher))
    for failure in failures:
        print("FAILED:", failure)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
