#!/usr/bin/python3
"""Starts the built program as a user would, in a fresh program folder, finds a card, opens
its picture in the viewer and prints it on the system's default printer, then checks the page
that the print server wrote.

Usage: endtoend_print_test.py PROGRAM ORIGIN_TOOL SCREENSHOT, ORIGIN_TOOL printing where a
queue's printable area starts by its PPD (viewer_printable_origin). Needs an X server with a window manager, a
D-Bus session and a print server whose default printer is a cups-pdf queue
(tools/with-x dbus-run-session -- tests/viewer/with-cups ...)."""

import glob
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import (Atspi, check, ended, find, frame_of, has, overlap, press,  # noqa: E402
                     program_folder, remember_cards, screenshot, shown_window, start,
                     string_record, text_of, wait_for, window_id, window_ids, xdotool)
from printedpdf import measure, near, pages, write_picture  # noqa: E402

CARDS = b"1001 ECC 85 / EF 80\r\n1002 EL 84 / ECC 85\r\n"


def printable_origin(tool):
    """Where the default printer's printable area starts on A4 landscape, in millimetres from
    the paper's top-left corner, as the ImageableArea of the queue's PPD gives it."""
    queue = re.search(r": (\S+)$", subprocess.run(["lpstat", "-d"], check=True,
                                                  capture_output=True, text=True).stdout)
    check(queue, "the print server has a default printer")
    x, y = subprocess.run([tool, queue.group(1)], check=True, capture_output=True,
                          text=True).stdout.split()
    return float(x), float(y)


def printed(out, since):
    """The whole PDFs written into out since the press; a failure message ends the test."""
    if window_ids("Druckfehler"):
        sys.exit("FAIL: the program shows its print failure message")
    return [p for p in glob.glob(os.path.join(out, "*.pdf"))
            if os.path.getmtime(p) >= since and pages(p)]


def check_page(pdf, origin, work):
    check(pages(pdf) == 1, "the print server wrote one page")
    (paper_w, paper_h), (left, top, width, height) = measure(pdf, work)
    origin_x, origin_y = origin
    seen = (f"{paper_w:.1f} x {paper_h:.1f} mm page, picture at {left:.1f}/{top:.1f} mm, "
            f"{width:.1f} x {height:.1f} mm, printable area from {origin_x:.1f}/{origin_y:.1f} mm")
    print(seen)
    if near(paper_w, 297):
        check(near(paper_h, 210), "the page is A4 landscape")
        check(near(left, origin_x + 20) and near(top, origin_y + 20),
              "the picture starts 20 mm / 20 mm into the printable area")
        check(near(width, 200) and near(height, 105), "the picture is 200 x 105 mm")
    else:
        # cups-pdf turned the landscape page into a portrait one: the landscape page's left
        # edge is now at the bottom, its top edge on the left.
        check(near(paper_w, 210) and near(paper_h, 297),
              "the page is A4, landscape turned to portrait")
        check(near(left, origin_y + 20) and near(top + height, 297 - origin_x - 20),
              "the picture starts 20 mm / 20 mm into the turned printable area")
        check(near(width, 105) and near(height, 200), "the picture is 200 x 105 mm, turned")


def main():
    built, origin_tool, shot = sys.argv[1:4]
    out = os.environ["CUPS_PDF_OUT"]
    with tempfile.TemporaryDirectory() as work:
        program, folder, elsewhere = program_folder(work, built)
        # Card data remembered, no picture yet.
        settings = remember_cards(work, folder, CARDS, string_record(""))
        picture = os.path.join(folder, "K1001.jpg")
        write_picture(picture)

        process = start(program, elsewhere)
        frame = wait_for("the main window in AT-SPI", lambda: shown_window("Reriruzazavariv"))
        search = find(frame, "text", "Suchbezeichnung")
        card = find(frame, "text", "Karte Nr.")
        viewer_button = find(frame, "push button", "Anzeigen >>")
        main_window = window_id("Reriruzazavariv")
        xdotool("windowactivate", "--sync", main_window)
        wait_for("the focus in the search box", lambda: has(search, Atspi.StateType.FOCUSED))
        xdotool("type", "--delay", "60", "ECC 85")
        xdotool("key", "Return")
        wait_for("card 1001", lambda: text_of(card) == "1001")
        print("ok: card 1001 is found")

        press(viewer_button)
        # The chooser opens before the viewer; its name box has the focus.
        chooser = window_id("Kartenbild öffnen")
        check(not window_ids("Viewer"), "the chooser opens before the viewer is shown")
        xdotool("windowactivate", "--sync", chooser)
        xdotool("type", "--delay", "20", picture)
        xdotool("key", "Return")
        viewer = wait_for("the viewer in AT-SPI", lambda: shown_window("Viewer"))
        check(not window_ids("Kartenbild öffnen"), "the chooser is closed once the viewer is shown")
        viewer_window = window_id("Viewer")
        beside = (frame_of(main_window), frame_of(viewer_window))
        check(not overlap(*beside), f"the viewer {beside[1]} opens beside the main window {beside[0]}")
        with open(settings, "rb") as f:
            record2 = f.read()[128:256]
        check(record2[2:2 + int.from_bytes(record2[:2], "little")].decode("cp1252") == picture,
              "the chosen picture is remembered in record 2")

        since = time.time() - 1
        press(find(viewer, "push button", "drucken:"))
        written = wait_for("the PDF from the print server",
                           lambda: printed(out, since), 90)
        print(f"checking {written[0]}")
        check_page(written[0], printable_origin(origin_tool), work)
        os.remove(written[0])
        screenshot(viewer_window, shot)

        xdotool("windowactivate", "--sync", main_window)
        xdotool("key", "alt+F4")
        ended(process, "the main window's close box")


main()
