#!/usr/bin/python3
"""The first minute of a newcomer, from a clean tree: the run command starts the built program
in a program folder without settings, through the same starter that tools/run uses; "ECC 85",
Enter, a card; "Anzeigen >>" opens the chooser on the sample pictures, listing that card's.

Usage: firstminute_test.py STARTER SEEDSETTINGS PROGRAM. Needs an X server with a window
manager and a D-Bus session (tools/with-x dbus-run-session -- ...)."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import (Atspi, check, ended, find, has, press, program_folder,  # noqa: E402
                     shown_window, start, text_of, wait_for, window_id, xdotool)

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


def record(settings, n):
    """Record n of a settings file: the text of a string record, raw bytes otherwise."""
    with open(settings, "rb") as f:
        data = f.read()[(n - 1) * 128:n * 128]
    return data[2:2 + int.from_bytes(data[:2], "little")].decode("cp1252")


def listed(chooser):
    """The names in the chooser's file list, in its order."""
    files = find(chooser, "tree", "Dateien")
    if files is None:
        return []
    return [Atspi.Table.get_accessible_at(files, row, 0).get_name()
            for row in range(Atspi.Table.get_n_rows(files))]


def main():
    starter, seeder, built = sys.argv[1:4]
    examples = os.path.realpath(EXAMPLES)
    with tempfile.TemporaryDirectory() as work:
        program, folder, elsewhere = program_folder(work, built)
        settings = os.path.join(folder, "Zendolaris.cfg")
        check(not os.path.exists(settings), "the fresh program folder has no settings file")

        process = start(program, elsewhere, starter, seeder)
        frame = wait_for("the main window in AT-SPI", lambda: shown_window("Reriruzazavariv"))
        check(record(settings, 1) == os.path.join(examples, "karten.txt"),
              "record 1 names the sample catalogue")
        remembered = record(settings, 2)
        check(os.path.dirname(remembered) == examples and os.path.isfile(remembered),
              f"record 2 names one of its pictures: {os.path.basename(remembered)}")

        search = find(frame, "text", "Suchbezeichnung")
        card = find(frame, "text", "Karte Nr.")
        tubes = find(frame, "text", "Röhre 1 / Röhre 2")
        xdotool("windowactivate", "--sync", window_id("Reriruzazavariv"))
        wait_for("the focus in the search box", lambda: has(search, Atspi.StateType.FOCUSED))
        xdotool("type", "--delay", "60", "ECC 85")
        xdotool("key", "Return")
        number = wait_for("a card number", lambda: text_of(card))
        check("ECC 85" in text_of(tubes), f"card {number} shows ECC 85: {text_of(tubes)}")

        press(find(frame, "push button", "Anzeigen >>"))
        chooser = wait_for("the chooser in AT-SPI", lambda: shown_window("Kartenbild öffnen"))
        own = sorted(name for name in os.listdir(examples)
                     if number in name and name.lower().endswith(".jpg"))
        check(len(own) >= 2, f"the card has pictures in the sample folder: {', '.join(own)}")
        wait_for("the card's pictures in the chooser", lambda: sorted(listed(chooser)) == own)
        print(f"ok: the chooser lists exactly the card's pictures: {', '.join(listed(chooser))}")

        name = find(chooser, "text", "Dateiname:")
        check(os.path.basename(text_of(name)) == os.path.basename(remembered),
              "the chooser proposes the remembered picture")
        xdotool("windowactivate", "--sync", window_id("Kartenbild öffnen"))
        xdotool("key", "Return")
        viewer = wait_for("the viewer with the picture", lambda: shown_window("Viewer"))
        press(find(viewer, "push button", "schließen"))
        wait_for("the viewer closed", lambda: not shown_window("Viewer"))
        check(record(settings, 2) == remembered, "closing the viewer keeps the remembered picture")
        xdotool("windowactivate", "--sync", window_id("Reriruzazavariv"))
        xdotool("key", "alt+F4")
        ended(process, "the main window's close box")


main()
