#!/usr/bin/python3
"""Starts the built program as a user would, in a fresh program folder, and checks what its
main window shows through the accessibility interface (AT-SPI).

Usage: endtoend_test.py PROGRAM SCREENSHOT. Needs an X server with a window manager and a D-Bus
session (tools/with-x dbus-run-session -- ...)."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import (Atspi, check, ended, find, has, open_menu, program_folder,  # noqa: E402
                     remember_cards, screenshot, shown_window, start, string_record, text_of,
                     wait_for, window_id, window_ids, xdotool)

CARDS = b"1001 ECC 85 / EF 80\r\n1002 EL 84 / ECC 85\r\n1003 PL 504\r\n"


def main():
    built, shot = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        program, folder, elsewhere = program_folder(work, built)
        # The first start asks for the card data before the main window shows; a cancel shows
        # it without.
        process = start(program, elsewhere)
        wait_for("the card data chooser", lambda: shown_window("Kartendatei öffnen"))
        check(not window_ids("Reriruzazavariv"), "the first start asks before the window shows")
        xdotool("windowactivate", "--sync", window_id("Kartendatei öffnen"))
        xdotool("key", "Escape")
        wait_for("the main window after the cancel", lambda: shown_window("Reriruzazavariv"))
        xdotool("windowactivate", "--sync", window_id("Reriruzazavariv"))
        xdotool("key", "alt+F4")
        ended(process, "the close box after a first start")

        # Card data remembered, no picture, the spaces option on.
        remember_cards(work, folder, CARDS, string_record("") + b"\xff\xff")

        process = start(program, elsewhere)
        frame = wait_for("the main window in AT-SPI", lambda: shown_window("Reriruzazavariv"))
        search = find(frame, "text", "Suchbezeichnung")
        card = find(frame, "text", "Karte Nr.")
        tubes = find(frame, "text", "Röhre 1 / Röhre 2")
        viewer = find(frame, "push button", "Anzeigen >>")
        check(None not in (search, card, tubes, viewer), "the boxes and buttons are found by name")
        window = window_id("Reriruzazavariv")
        xdotool("windowactivate", "--sync", window)
        wait_for("the focus in the search box", lambda: has(search, Atspi.StateType.FOCUSED))
        check(text_of(search) == "Suchbezeichung", "the search box opens with its initial text")
        check(not has(viewer, Atspi.StateType.ENABLED), "Anzeigen >> starts disabled")
        allowed = subprocess.run(["xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"],
                                 capture_output=True, text=True).stdout
        check("MINIMIZE" in allowed and "MAXIMIZE" not in allowed and "RESIZE" not in allowed,
              "the window manager offers minimise but neither maximise nor resize")

        xdotool("type", "--delay", "60", "ecc85")
        xdotool("key", "Return")
        wait_for("a card number", lambda: text_of(card))
        check(text_of(search) == "ecc 85", "the term is rewritten with a space: ecc 85")
        check(text_of(card) == "1001", "card 1001 is shown")
        check(text_of(tubes) == "ECC 85 / EF 80", "its tubes are shown")
        check(Atspi.Text.get_caret_offset(card) == 0 and Atspi.Text.get_caret_offset(tubes) == 0,
              "both boxes show their text from its first character")
        check(has(viewer, Atspi.StateType.ENABLED), "Anzeigen >> is enabled")
        xdotool("key", "Return")
        wait_for("the next card", lambda: text_of(card) == "1002")
        check(text_of(tubes) == "EL 84 / ECC 85", "Enter again shows the next card, 1002")
        screenshot(window, shot)

        # The About window open, the main window closed by its close box: the program ends.
        open_menu(frame, "h", "Hilfe")
        xdotool("key", "i")
        wait_for("the About window", lambda: window_ids("Info"))
        xdotool("windowactivate", "--sync", window)
        xdotool("key", "alt+F4")
        ended(process, "the close box with the About window open")

        # A later start loads the card data without asking; "&Beenden" ends at once.
        process = start(program, elsewhere)
        frame = wait_for("the main window again", lambda: shown_window("Reriruzazavariv"))
        window = window_id("Reriruzazavariv")
        xdotool("windowactivate", "--sync", window)
        search = find(frame, "text", "Suchbezeichnung")
        wait_for("the focus in the search box", lambda: has(search, Atspi.StateType.FOCUSED))
        xdotool("type", "--delay", "60", "pl504")
        xdotool("key", "Return")
        card = find(frame, "text", "Karte Nr.")
        wait_for("card 1003", lambda: text_of(card) == "1003")
        print("ok: the later start searches the remembered card data")
        open_menu(frame, "d", "Datei")
        xdotool("key", "b")
        ended(process, "&Beenden")

        # A file named in Latin-1, as an old USB stick hands it over, is opened by its bytes,
        # not as the file of the name that decoding it as UTF-8 gives.
        with open(os.path.join(os.fsencode(elsewhere), b"karten-\xe4.txt"), "wb") as f:
            f.write(b"2001 EF 86\r\n")
        with open(os.path.join(elsewhere, "karten-\ufffd.txt"), "wb") as f:
            f.write(b"2002 EF 86\r\n")
        process = start(program, elsewhere, args=[b"karten-\xe4.txt"])
        frame = wait_for("the main window with a Latin-1 file", lambda: shown_window("Reriruzazavariv"))
        xdotool("windowactivate", "--sync", window_id("Reriruzazavariv"))
        search = find(frame, "text", "Suchbezeichnung")
        wait_for("the focus in the search box", lambda: has(search, Atspi.StateType.FOCUSED))
        xdotool("type", "--delay", "60", "ef86")
        xdotool("key", "Return")
        card = find(frame, "text", "Karte Nr.")
        number = wait_for("a card", lambda: text_of(card))
        check(number == "2001", f"the file named is searched: card {number}")
        xdotool("key", "alt+F4")
        ended(process, "the close box")
        check(not os.path.exists(os.path.join(elsewhere, "Zendolaris.cfg")),
              "the settings stay in the program folder")


main()
