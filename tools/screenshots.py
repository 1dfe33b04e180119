"""Drives the built program through the first minute on a test desktop and takes a screenshot
of each window: the main window with a card found, the viewer with its picture, the About
window. Run by tools/screenshots.

Usage: screenshots.py SCALE FOLDER, SCALE 1 writing FOLDER/mainwindow.png and so on, any other
FOLDER/mainwindow-SCALEx.png."""

import os
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from desktop import (PROGRAM, Atspi, ended, find, has, press, program_folder,  # noqa: E402
                     screenshot, shown_window, start, text_of, wait_for, window_id, xdotool)


def shot(title, folder, name, scale):
    """The window, once it is on screen and active, and has had a moment to paint."""
    window = window_id(title)
    xdotool("windowactivate", "--sync", window)
    time.sleep(0.5)
    target = os.path.join(folder, name + ("" if scale == "1" else f"-{scale}x") + ".png")
    screenshot(window, target)
    print(target)


def main():
    scale, folder = sys.argv[1:3]
    build = os.path.join(ROOT, "build")
    with tempfile.TemporaryDirectory() as work:
        program, _, elsewhere = program_folder(work, os.path.join(build, "app", PROGRAM))
        process = start(program, elsewhere, os.path.join(ROOT, "tools", "start"),
                        os.path.join(build, "tools", "seedsettings"))
        frame = wait_for("the main window", lambda: shown_window("Reriruzazavariv"))
        search = find(frame, "text", "Suchbezeichnung")
        xdotool("windowactivate", "--sync", window_id("Reriruzazavariv"))
        wait_for("the focus in the search box", lambda: has(search, Atspi.StateType.FOCUSED))
        xdotool("type", "--delay", "60", "ECC 85")
        xdotool("key", "Return")
        wait_for("a card", lambda: text_of(find(frame, "text", "Karte Nr.")))
        shot("Reriruzazavariv", folder, "mainwindow", scale)

        # The chooser proposes the remembered picture of the card.
        press(find(frame, "push button", "Anzeigen >>"))
        xdotool("windowactivate", "--sync", window_id("Kartenbild öffnen"))
        xdotool("key", "Return")
        viewer = wait_for("the viewer", lambda: shown_window("Viewer"))
        shot("Viewer", folder, "viewer", scale)
        press(find(viewer, "push button", "schließen"))

        xdotool("windowactivate", "--sync", window_id("Reriruzazavariv"))
        xdotool("key", "alt+h")
        wait_for("the Hilfe menu", lambda: has(find(frame, "menu item", "Info"),
                                               Atspi.StateType.SHOWING))
        xdotool("key", "i")
        wait_for("the About window", lambda: shown_window("Info"))
        shot("Info", folder, "about", scale)
        xdotool("key", "alt+F4")
        xdotool("windowactivate", "--sync", window_id("Reriruzazavariv"))
        xdotool("key", "alt+F4")
        ended(process, "the main window's close box")


main()
