#!/usr/bin/python3
"""The sample catalogue as committed: in the card data file's own form, searchable as the
first minute needs it, with card pictures that the viewer's filter finds, and what
tools/make-examples writes today.

Usage: catalogue_test.py"""

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples")
GENERATOR = os.path.join(HERE, "..", "..", "tools", "make-examples")
# The continued search holds its position in 16 bits.
CONTINUED_SEARCH_REACH = 32767

failed = 0


def check(condition, message):
    global failed
    print(f"{'ok' if condition else 'FAIL'}: {message}")
    failed += not condition


def pictures(folder):
    return sorted(name for name in os.listdir(folder) if name != "karten.txt")


def sizes(folder):
    return subprocess.run(["identify", "-format", "%f %m %wx%h\n",
                           *(os.path.join(folder, name) for name in pictures(folder))],
                          check=True, capture_output=True, text=True).stdout.splitlines()


def main():
    with open(os.path.join(EXAMPLES, "karten.txt"), "rb") as f:
        data = f.read()
    text = data.decode("cp1252")
    lines = text.split("\r\n")
    check(lines[-1] == "" and "\r" not in "".join(lines) and "\n" not in "".join(lines),
          "every line ends with CR LF, and no CR or LF stands alone")
    cards = [re.fullmatch(r"(\d+) (\S.*)", line) for line in lines[:-1]]
    check(all(cards), "every line is a card number, one space and the tubes")
    numbers = [card.group(1) for card in cards if card]
    check(numbers == sorted(set(numbers)), f"{len(numbers)} cards, numbered in order, none twice")
    check(200 <= len(numbers) <= 1000, "a few hundred cards")
    check(re.search("[äöüß]", text), "umlauts and ß, in Windows-1252")
    check(len(data) <= CONTINUED_SEARCH_REACH, f"{len(data)} bytes: a continued search reaches all")

    tubes = {}
    for card in cards:
        for tube in re.sub(r" \(.*\)$", "", card.group(2)).split(" / "):
            tubes.setdefault(tube, []).append(card.group(1))
    often = sorted((t for t, on in tubes.items() if len(on) >= 5), key=lambda t: -len(tubes[t]))
    check("ECC 85" in often and len(often) >= 10,
          f"designations on five cards or more: {', '.join(often)}")

    names = pictures(EXAMPLES)
    check(all(re.fullmatch(r"(\d+)(-rueckseite)?\.jpg", name) for name in names),
          "pictures are named by their card numbers")
    pictured = sorted({re.match(r"\d+", name).group() for name in names})
    check(24 <= len(pictured) <= 100 and set(pictured) <= set(numbers),
          f"{len(pictured)} cards of the catalogue have pictures")
    # The viewer's first filter entry: the JPEG files whose names hold the card number.
    strangers = [name for number in pictured for name in names
                 if number in name and not name.startswith(number)]
    check(not strangers, f"a card's first filter entry finds only its own pictures {strangers}")
    check(set(tubes["ECC 85"]) <= set(pictured), "every card of ECC 85 has a picture")
    check(all(line.split()[1] == "JPEG" for line in sizes(EXAMPLES)), "every picture is a JPEG")
    largest = max(os.path.getsize(os.path.join(EXAMPLES, name)) for name in names)
    check(largest < 64 * 1024, f"the largest picture has {largest // 1024} KB")

    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([GENERATOR, fresh], check=True)
        with open(os.path.join(fresh, "karten.txt"), "rb") as f:
            check(f.read() == data, "tools/make-examples writes the committed card data")
        check(sizes(fresh) == sizes(EXAMPLES),
              "tools/make-examples draws the committed pictures, by name, kind and size")
    sys.exit(1 if failed else 0)


main()
