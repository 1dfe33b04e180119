#!/usr/bin/python3
"""Starts the built program as a native Wayland client under Weston, as a user would, and
drives it through its windows: a card found with the keyboard, the maximise button that Qt
draws on the main window's title bar, the About window, the viewer with its chooser, and
"&Beenden".

Usage: wayland_test.py PROGRAM SCREENSHOT. Needs an X server with a window manager, a D-Bus
session and Weston nested in that X server (tools/with-x dbus-run-session -- tools/with-wayland
...). Keys sent to Weston's X window reach the Wayland window that Weston gives the focus."""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (Atspi, check, ended, find, has, press, program_folder,  # noqa: E402
                     remember_cards, shown_window, start, string_record, text_of, wait_for,
                     window_ids, xdotool)

CARDS = b"1001 ECC 85 / EF 80\r\n1002 EL 84 / ECC 85\r\n"
# Qt's title bar on Wayland: its colour, its margins, and the maximise button's centre from
# the frame's top-right corner.
TITLE_BAR = bytes((239, 239, 239))
FRAME_SIDES = 3 + 3
MAXIMISE_FROM_RIGHT = 40
MAXIMISE_FROM_TOP = 15
# The minimise button's centre from the client area's top-right corner.
MINIMISE_FROM_RIGHT = 60
MINIMISE_ABOVE = 15
# The top row of the About window's background, and the viewer's picture, inside the 1-pixel
# frame of its area at 8, 8 in the window.
ABOUT_TOP_ROW = (251, 244, 226)
PICTURE = (32, 48, 64)
PICTURE_AT = 9


def compositor_window():
    return subprocess.run(["xdotool", "search", "--class", "^Weston Compositor$"],
                          capture_output=True, text=True).stdout.split()


def point_at(compositor, x, y):
    """Moves Weston's pointer to x, y on its screen. Weston's X backend moves it by the steps
    of the X pointer in its window, not to its place: so into the top-left corner first, where
    it stops, and from there."""
    geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell",
                                                        compositor).split())
    for to in ((int(geometry["WIDTH"]) - 1, int(geometry["HEIGHT"]) - 1), (0, 0), (x, y)):
        xdotool("mousemove", "--window", compositor, str(to[0]), str(to[1]))


def x_windows_of(process):
    return subprocess.run(["xdotool", "search", "--pid", str(process.pid)], capture_output=True,
                          text=True).stdout.split()


def title_bar_left_top(compositor, width):
    """The top-left corner on Weston's screen of the top-most title bar at least width pixels
    wide, or None. Qt fills its title bar's top rows with one colour, from corner to corner."""
    ppm = subprocess.run(["import", "-window", compositor, "-depth", "8", "ppm:-"], check=True,
                         capture_output=True).stdout
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    columns, rows = int(header.group(1)), int(header.group(2))
    pixels = ppm[header.end():]
    # Less the rounded corners.
    run = TITLE_BAR * (width - 6)
    for y in range(rows):
        row = pixels[y * columns * 3:(y + 1) * columns * 3]
        x = row.find(run)
        while x != -1 and x % 3:
            x = row.find(run, x + 1)
        if x != -1:
            return x // 3 - 3, y
    return None


def run_left_top(compositor, colour, width):
    """The top-left corner on Weston's screen of the top-most run of width pixels of about
    colour (JPEG and smooth scaling shift it a little), or None."""
    ppm = subprocess.run(["import", "-window", compositor, "-depth", "8", "ppm:-"], check=True,
                         capture_output=True).stdout
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    columns, rows = int(header.group(1)), int(header.group(2))
    pixels = ppm[header.end():]
    for y in range(rows):
        run = 0
        for x in range(columns):
            at = (y * columns + x) * 3
            near = all(abs(pixels[at + i] - colour[i]) <= 4 for i in range(3))
            run = run + 1 if near else 0
            if run == width:
                return x - width + 1, y
    return None


def minimise_and_wait_back(process, compositor, window, colour, inset):
    """Clicks the minimise button that Qt draws on the window's title bar, found above the
    client area whose top-left corner, inset by inset pixels, shows width pixels of colour; and
    waits until the window is back at a new place, the program running."""
    extents = Atspi.Component.get_extents(window, Atspi.CoordType.WINDOW)
    width = extents.width - 2 * inset
    place = wait_for("the window's client area on Weston's screen",
                     lambda: run_left_top(compositor, colour, width))
    point_at(compositor, place[0] - inset + extents.width - MINIMISE_FROM_RIGHT,
             place[1] - inset - MINIMISE_ABOVE)
    xdotool("click", "1")
    point_at(compositor, 500, 10)
    wait_for("the window back at a new place", while_running(
        process, lambda: run_left_top(compositor, colour, width) not in (None, place)))


def while_running(process, probe):
    """probe for wait_for, ending the test at once when the program has ended."""
    def running_probe():
        if process.poll() is not None:
            sys.exit(f"FAIL: the program ended with code {process.returncode}")
        return probe()
    return running_probe


def main():
    built, shot = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        program, folder, elsewhere = program_folder(work, built)
        # Card data remembered, no picture, the spaces option on.
        settings = remember_cards(work, folder, CARDS, string_record("") + b"\xff\xff")
        picture = os.path.join(folder, "K1001.jpg")
        subprocess.run(["convert", "-size", "400x210", "xc:#203040", picture], check=True)
        compositor = wait_for("Weston's window on the X server", compositor_window)[0]
        # Out of the way of the windows, over Weston's panel.
        point_at(compositor, 500, 10)

        os.environ["QT_QPA_PLATFORM"] = "wayland"
        process = start(program, elsewhere)
        frame = wait_for("the main window in AT-SPI", lambda: shown_window("Reriruzazavariv"))
        search = find(frame, "text", "Suchbezeichnung")
        card = find(frame, "text", "Karte Nr.")
        tubes = find(frame, "text", "Röhre 1 / Röhre 2")
        check(None not in (search, card, tubes), "the boxes are found by name")
        check(not x_windows_of(process) and not window_ids("Reriruzazavariv"),
              "the program has no window on the X server: it is a Wayland client")
        # Weston gives a new window the focus, and Qt puts it into the search box.
        wait_for("the focus in the search box", lambda: has(search, Atspi.StateType.FOCUSED))
        check(text_of(search) == "Suchbezeichung", "the search box opens with its initial text")

        xdotool("windowactivate", "--sync", compositor)
        xdotool("type", "--delay", "60", "ecc85")
        xdotool("key", "Return")
        wait_for("a card number", lambda: text_of(card))
        check(text_of(search) == "ecc 85", "Enter presses suchen, the default button: ecc 85")
        check(text_of(card) == "1001" and text_of(tubes) == "ECC 85 / EF 80", "card 1001 is shown")

        # The maximise button that Qt draws although the window has none.
        extents = Atspi.Component.get_extents(frame, Atspi.CoordType.WINDOW)
        size = (extents.width, extents.height)
        frame_width = size[0] + FRAME_SIDES
        place = wait_for("the main window's title bar on Weston's screen",
                         lambda: title_bar_left_top(compositor, frame_width))
        point_at(compositor, place[0] + frame_width - MAXIMISE_FROM_RIGHT,
                 place[1] + MAXIMISE_FROM_TOP)
        xdotool("click", "1")
        point_at(compositor, 500, 10)
        # Taken down and shown afresh, the window is placed anew by Weston, which gives it the
        # focus; keys sent before it has the focus back in the search box go nowhere.
        wait_for("the main window at a new place", while_running(
            process, lambda: title_bar_left_top(compositor, frame_width) not in (None, place)))
        extents = Atspi.Component.get_extents(frame, Atspi.CoordType.WINDOW)
        check((extents.width, extents.height) == size, f"the window keeps its size {size}")
        wait_for("the focus back in the search box", while_running(
            process, lambda: has(search, Atspi.StateType.FOCUSED)))
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "60", "el84")
        xdotool("key", "Return")
        wait_for("card 1002", while_running(process, lambda: text_of(card) == "1002"))
        print("ok: the program outlives the maximise button, and its window takes keys: card 1002")

        # Weston lets a menu take its grab only with the serial of its latest key event, and closes
        # it at once otherwise: Alt+H released before Qt asks for the menu leaves it shut, and the
        # menu bar with the focus. So the keys are held, as a hand holds them, until it is open.
        xdotool("keydown", "alt+h")
        hilfe = find(frame, "menu item", "Hilfe").get_child_at_index(0)
        wait_for("the Hilfe menu", lambda: has(hilfe, Atspi.StateType.SHOWING))
        xdotool("keyup", "alt+h")
        xdotool("key", "i")
        about = wait_for("the About window", lambda: shown_window("Info"))
        close = find(about, "push button", "schließen")
        wait_for("the focus on schließen", lambda: has(close, Atspi.StateType.FOCUSED))
        check(not window_ids("Info"), "the About window is no X window either")
        # Weston would hide a minimised window for good, as its desktop has no task bar.
        minimise_and_wait_back(process, compositor, about, ABOUT_TOP_ROW, 0)
        wait_for("the focus back on schließen", while_running(
            process, lambda: has(close, Atspi.StateType.FOCUSED)))
        print("ok: the About window outlives its minimise button and comes back")
        xdotool("key", "Escape")
        wait_for("the About window to close", lambda: not shown_window("Info"))
        print("ok: Esc closes the About window")

        # Weston gives the focus to no window when one closes; buttons still take presses.
        press(find(frame, "push button", "Anzeigen >>"))
        chooser = wait_for("the chooser", lambda: shown_window("Kartenbild öffnen"))
        name = find(chooser, "text", "Dateiname:")
        wait_for("the focus in the chooser's name box", lambda: has(name, Atspi.StateType.FOCUSED))
        # Typed, the name opens the box's completion list, another popup under Weston, and under
        # load Enter then did not always reach the chooser: the name goes in through AT-SPI.
        Atspi.EditableText.set_text_contents(name, picture)
        press(find(chooser, "push button", "Öffnen"))
        viewer = wait_for("the viewer", lambda: shown_window("Viewer"))
        close = find(viewer, "push button", "schließen")
        wait_for("the focus on schließen", lambda: has(close, Atspi.StateType.FOCUSED))
        minimise_and_wait_back(process, compositor, viewer, PICTURE, PICTURE_AT)
        wait_for("the focus back on schließen", while_running(
            process, lambda: has(close, Atspi.StateType.FOCUSED)))
        print("ok: the viewer outlives its minimise button and comes back")
        subprocess.run(["import", "-window", "root", shot], check=True)
        xdotool("key", "Return")
        wait_for("the viewer to close", lambda: not shown_window("Viewer"))
        with open(settings, "rb") as f:
            record2 = f.read()[128:256]
        check(record2[2:2 + int.from_bytes(record2[:2], "little")].decode("cp1252") == picture,
              "Enter runs the viewer's schließen, which remembers the picture")
        # The viewer leaves the screen at once, and Weston gives the main window the focus
        # then, not after fading the viewer out: the keys typed straight away reach it.
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "60", "el84")
        wait_for("the keys in the search box", lambda: text_of(search) == "el84", 10)
        print("ok: the first key typed after schließen reaches the main window")

        press(find(frame, "menu item", "Beenden"))
        ended(process, "&Beenden")


main()
