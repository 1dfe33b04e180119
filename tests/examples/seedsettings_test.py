#!/usr/bin/python3
"""seedsettings, the run command's first settings file: written only where none lies yet, through
the program's own settings code, and never half.

Usage: seedsettings_test.py SEEDSETTINGS"""

import os
import subprocess
import sys
import tempfile

PICTURE = "/usr/share/beispiele/1001.jpg"


def string_record(data, n):
    """The bytes of string record n's text, as they stand in the file."""
    record = data[(n - 1) * 128:n * 128]
    return record[2:2 + int.from_bytes(record[:2], "little")]


def nothing(place):
    pass


def content(data):
    def make(place):
        with open(place, "wb") as f:
            f.write(data)
    return make


def dangling_link(place):
    os.symlink(place + ".elsewhere", place)


def folder(place):
    os.mkdir(place)


def written(card_data):
    """The file that remembers card_data (in full, from the folder work), PICTURE and the option
    on, each path in Windows-1252."""
    def expect(place, work):
        with open(place, "rb") as f:
            data = f.read()
        return (string_record(data, 1) == os.path.join(work, card_data).encode("cp1252") and
                string_record(data, 2) == PICTURE.encode("cp1252") and data[256:258] == b"\xff\xff")
    return expect


def left_as(make):
    """The place holds what make put there, unchanged."""
    def expect(place, work):
        with tempfile.TemporaryDirectory() as other:
            make(os.path.join(other, "Zendolaris.cfg"))
            return snapshot(place) == snapshot(os.path.join(other, "Zendolaris.cfg"))
    return expect


def snapshot(place):
    if os.path.islink(place):
        return ("link", os.path.basename(os.readlink(place)), os.path.lexists(os.readlink(place)))
    if os.path.isdir(place):
        return ("folder", os.listdir(place))
    with open(place, "rb") as f:
        return ("file", f.read())


def no_file(place, work):
    return not os.path.lexists(place)


OTHER = b"\x05\x00a.txt".ljust(128, b"\0") + b"\x05\x00b.jpg"
LONG = "/" + "k" * 126
CASES = [
    # name, what lies in the settings file's place, card data path, exit code, what is there after
    ("no settings file yet", nothing, "/usr/share/beispiele/karten.txt", 0,
     written("/usr/share/beispiele/karten.txt")),
    ("umlauts", nothing, "/home/jürgen/Röhren/karten.txt", 0,
     written("/home/jürgen/Röhren/karten.txt")),
    ("a relative path made whole", nothing, "karten.txt", 0, written("karten.txt")),
    ("a settings file of its own", content(OTHER), "/x/karten.txt", 0, left_as(content(OTHER))),
    ("an empty settings file", content(b""), "/x/karten.txt", 0, left_as(content(b""))),
    ("a link to nowhere", dangling_link, "/x/karten.txt", 0, left_as(dangling_link)),
    ("a folder in its place", folder, "/x/karten.txt", 0, left_as(folder)),
    ("a path of 127 characters", nothing, LONG, 1, no_file),
]


def main():
    seeder = os.path.abspath(sys.argv[1])
    failed = 0
    for name, make, card_data, code, expect in CASES:
        with tempfile.TemporaryDirectory() as work:
            place = os.path.join(work, "Zendolaris.cfg")
            make(place)
            run = subprocess.run([seeder, work, card_data, PICTURE], cwd=work,
                                 capture_output=True, text=True)
            ok = run.returncode == code and expect(place, work)
            if code:
                ok = ok and "126 characters" in run.stderr
            print(f"{'ok' if ok else 'FAIL'}: {name} (exit {run.returncode}) {run.stderr.strip()}")
            failed += not ok
    sys.exit(1 if failed else 0)


main()
