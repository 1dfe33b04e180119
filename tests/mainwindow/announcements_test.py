#!/usr/bin/python3
"""What a screen reader learns of a search without the focus moving: the events that reach an
AT-SPI listener. Orca speaks an object of the notification role when its "showing" state comes
on, wherever the focus is; a text change in a box without the focus it does not speak. Also:
the decorative pictures are not in the accessible tree.

Usage: announcements_test.py PROGRAM. Needs an X server with a window manager and a D-Bus
session (tools/with-x dbus-run-session -- ...)."""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import (Atspi, GLib, check, ended, find, has, open_menu, program_folder,  # noqa: E402
                     remember_cards, shown_window, start, string_record, window_id,
                     window_ids, xdotool)

CARDS = b"1001 ECC 85 / EF 80\r\n1002 EL 84 / ECC 85\r\n1003 PL 504\r\n"

# Every showing event that came on, as (role, name) of its source, in order.
announced = []


def on_showing(event):
    if event.detail1 == 1:
        announced.append((event.source.get_role_name(), event.source.get_name()))


def pump():
    """Hands the events that have come in to the listener."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for_announcement(expected, seconds=20):
    """Runs the event loop until expected is among the events heard since the last wait;
    returns those events."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        if expected in announced:
            heard = list(announced)
            announced.clear()
            return heard
        time.sleep(0.02)
    sys.exit(f"FAIL: no announcement {expected}; heard {announced}")


def wait_for_found(what, probe, seconds=60):
    """Waits for probe while the event loop runs, so that no event is held back."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        found = probe()
        if found:
            return found
        time.sleep(0.05)
    sys.exit(f"FAIL: timed out waiting for {what}")


def nodes(node):
    """Role and name of node and of everything below it, menus left out."""
    if node.get_role_name() in ("menu bar", "menu"):
        return []
    found = [(node.get_role_name(), node.get_name())]
    for i in range(node.get_child_count()):
        found += nodes(node.get_child_at_index(i))
    return found


def main():
    built = sys.argv[1]
    listener = Atspi.EventListener.new(on_showing)
    listener.register("object:state-changed:showing")
    with tempfile.TemporaryDirectory() as work:
        program, folder, elsewhere = program_folder(work, built)
        remember_cards(work, folder, CARDS, string_record("") + b"\x00\x00")
        process = start(program, elsewhere)
        frame = wait_for_found("the main window", lambda: shown_window("Reriruzazavariv"))
        window = window_id("Reriruzazavariv")
        xdotool("windowactivate", "--sync", window)
        search = find(frame, "text", "Suchbezeichnung")
        wait_for_found("the focus in the search box",
                       lambda: has(search, Atspi.StateType.FOCUSED))

        seen = nodes(frame)
        check(not [n for n in seen if n[0] == "image"] and ("label", "z.B. ECC 85") in seen,
              "the tube picture is not in the main window's tree, its labels are")

        xdotool("type", "--delay", "40", "ecc 85")
        xdotool("key", "Return")
        heard = wait_for_announcement(("notification", "Karte Nr. 1001: ECC 85 / EF 80"))
        check(has(search, Atspi.StateType.FOCUSED), "the hit is announced, the focus stays put")
        check(("notification", "nicht gefunden :-(") not in heard,
              "a hit does not announce nicht gefunden")
        xdotool("key", "Return")
        wait_for_announcement(("notification", "Karte Nr. 1002: EL 84 / ECC 85"))
        print("ok: the next hit is announced too, while the first one's notice is on show")

        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "40", "xyz")
        xdotool("key", "Return")
        wait_for_announcement(("notification", "nicht gefunden :-("))
        print("ok: nicht gefunden :-( is announced")
        last_hit = find(frame, "notification", "Karte Nr. 1002: EL 84 / ECC 85")
        check(last_hit is None or not has(last_hit, Atspi.StateType.SHOWING),
              "the last hit's notice is gone with the miss")
        xdotool("key", "Return")
        wait_for_announcement(("notification", "nicht gefunden :-("))
        print("ok: and again on the next search that finds nothing")

        open_menu(frame, "h", "Hilfe", pump)
        xdotool("key", "i")
        about = wait_for_found("the About window", lambda: shown_window("Info"))
        seen = nodes(about)
        check(not [n for n in seen if n[0] == "image"] and
              ("push button", "schließen") in seen and len(seen) == 4,
              f"the About window's tree holds its title, maker's line and button only: {seen}")
        xdotool("key", "Escape")
        wait_for_found("the About window to close", lambda: not window_ids("Info"))
        xdotool("windowactivate", "--sync", window)
        xdotool("key", "alt+F4")
        ended(process, "the close box")


main()
