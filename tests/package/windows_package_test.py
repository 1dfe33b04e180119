#!/usr/bin/python3
"""Builds the Windows package (tools/package-windows) and uses it under Wine as a Windows user
would: the zip unpacked and its program started with a settings file that names the sample
catalogue by a Windows path, a card found, its picture printed and the option toggled; then the
installer run silently, the program started from its Start menu entry, and the uninstaller.

Wine has no accessibility interface that this desktop can read, so what the program shows is
read through the clipboard: the card number box's text copied with Ctrl+C.

Usage: windows_package_test.py. Needs Wine with a prefix of its own (tools/with-wine) inside a
print server whose default printer is a cups-pdf queue (tests/viewer/with-cups)."""

import glob
import os
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from desktop import check, ended, string_record, wait_for, window_ids, xdotool  # noqa: E402
from printedpdf import measure, near, pages, write_picture  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
DRIVE_C = os.path.join(os.environ["WINEPREFIX"], "drive_c")


def unix_path(windows):
    """Where a path on drive C: of the Wine prefix is in this system."""
    return os.path.join(DRIVE_C, *windows[3:].split("\\"))


def wine(*args):
    """Runs a Windows program to its end, with its output."""
    return subprocess.run(["wine", *args], stdin=subprocess.DEVNULL, capture_output=True)


def start(*args):
    """Starts a Windows program, with no pipe that a program it starts could hold open."""
    return subprocess.Popen(["wine", *args], cwd=tempfile.gettempdir(), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main_window():
    window = wait_for("the main window", lambda: window_ids("Reriruzazavariv"))[0]
    xdotool("windowactivate", "--sync", window)
    return window


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          text=True).stdout


def copied_card():
    """The card number box's text, copied: the box is fourth in the focus chain after the
    search box, and the focus stays there."""
    xdotool("key", "--delay", "50", "Tab", "Tab", "Tab", "Tab", "ctrl+a", "ctrl+c")
    return wait_for("the card number on the clipboard", clipboard)


def printed(out, since):
    if window_ids("Druckfehler"):
        sys.exit("FAIL: the program shows its print failure message")
    return [p for p in glob.glob(os.path.join(out, "*.pdf"))
            if os.path.getmtime(p) >= since and pages(p)]


def portable(zip_path, work):
    """The zip unpacked to C:\\Tragbar, the sample catalogue copied to C:\\Röhren."""
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(unix_path("C:\\Tragbar"))
    folder = "C:\\Tragbar\\Reriruzazavariv"
    for part in ("reriruzazavariv.exe", "Qt6Core.dll", "libstdc++-6.dll", "qt.conf",
                 "platforms\\qwindows.dll", "imageformats\\qjpeg.dll",
                 "styles\\qwindowsvistastyle.dll", "translations\\qtbase_de.qm",
                 "fonts\\DejaVuSansCondensed.ttf",
                 "beispiele\\karten.txt", "beispiele\\1001.jpg", "Lizenzen\\LIESMICH.txt",
                 "Lizenzen\\Qt\\LGPL-3.0-only.txt"):
        check(os.path.isfile(unix_path(f"{folder}\\{part}")), f"the zip holds {part}")
    cards = "C:\\Röhren\\karten.txt"
    os.makedirs(os.path.dirname(unix_path(cards)))
    with open(unix_path(f"{folder}\\beispiele\\karten.txt"), "rb") as source:
        with open(unix_path(cards), "wb") as target:
            target.write(source.read())
    # A dark picture, whose box on the page is all ink.
    write_picture(unix_path("C:\\Röhren\\1001.jpg"))
    settings = unix_path(f"{folder}\\Zendolaris.cfg")
    # The card data file by its Windows path, in Windows-1252; no picture; the option off.
    with open(settings, "wb") as f:
        f.write(string_record(cards) + string_record("") + b"\0\0")

    process = start(f"{folder}\\reriruzazavariv.exe")
    main_window()
    xdotool("type", "--delay", "60", "ECC 85")
    xdotool("key", "Return")
    check(copied_card() == "1001", "ECC 85 and Enter show card 1001")

    # "Anzeigen >>", before the card number box in the focus chain.
    xdotool("key", "--delay", "50", "shift+Tab", "space")
    chooser = wait_for("the picture chooser", lambda: window_ids("Kartenbild öffnen"))[0]
    xdotool("windowactivate", "--sync", chooser)
    # The chooser opens in the card data file's folder, where the picture is.
    xdotool("type", "--delay", "20", "1001.jpg")
    xdotool("key", "Return")
    viewer = wait_for("the viewer", lambda: window_ids("Viewer"))[0]
    xdotool("windowactivate", "--sync", viewer)
    since = time.time() - 1
    # The focus is on "schließen"; "laden" and then "drucken:" follow it in the focus chain.
    xdotool("key", "--delay", "50", "Tab", "Tab", "space")
    written = wait_for("the PDF from the print server",
                       lambda: printed(os.environ["CUPS_PDF_OUT"], since), 120)
    (paper_w, paper_h), (left, top, width, height) = measure(written[0], work)
    print(f"{paper_w:.1f} x {paper_h:.1f} mm page, picture at {left:.1f}/{top:.1f} mm, "
          f"{width:.1f} x {height:.1f} mm")
    check(near(paper_w, 297) and near(paper_h, 210), "the page is A4 landscape")
    # The cups-pdf queue prints the whole sheet: its printable area starts at the corner.
    check(near(left, 20) and near(top, 20), "the picture starts 20 mm / 20 mm into the page")
    check(near(width, 200) and near(height, 105), "the picture is 200 x 105 mm")

    main_window()
    xdotool("key", "--delay", "300", "alt+o", "k")
    wait_for("FF FF in record 3", lambda: open(settings, "rb").read()[256:258] == b"\xff\xff")
    print("ok: the option toggle writes FF FF into record 3")
    xdotool("key", "alt+F4")
    # Wine's start and end of a process are slower than Linux's.
    ended(process, "the main window's close box", 30)


def installed(installer):
    """The installer run silently, the program started from its Start menu entry, and the
    uninstaller run silently."""
    check(wine(installer, "/S").returncode == 0, "the silent installer ends with code 0")
    folder = glob.glob(os.path.join(DRIVE_C, "users", "*", "AppData", "Local", "Programs",
                                    "Reriruzazavariv"))
    check(folder and os.path.isfile(os.path.join(folder[0], "reriruzazavariv.exe")),
          "the program is installed below %LOCALAPPDATA%\\Programs")
    folder = folder[0]
    entry = glob.glob(os.path.join(DRIVE_C, "users", "*", "AppData", "Roaming", "Microsoft",
                                   "Windows", "Start Menu", "Programs", "Reriruzazavariv.lnk"))
    check(entry, "the Start menu has its entry")
    key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Reriruzazavariv"
    check(b"Deinstallieren.exe" in wine("reg", "query", key, "/v", "UninstallString").stdout,
          "the installed programs list it with its uninstaller")

    # The entry starts the program, which at its first start asks for the card data file.
    start("start", "/unix", entry[0]).wait()
    chooser = wait_for("the card data chooser", lambda: window_ids("Kartendatei öffnen"))[0]
    xdotool("windowactivate", "--sync", chooser)
    xdotool("key", "Escape")
    main_window()
    xdotool("key", "alt+F4")
    wait_for("the program's end", lambda: not window_ids("Reriruzazavariv"))
    print("ok: the Start menu entry starts the installed program")

    # The uninstaller runs a copy of itself, so its own process ends at once.
    start(os.path.join(folder, "Deinstallieren.exe"), "/S").wait()
    # It removes itself after every file it installed.
    wait_for("the uninstaller's end",
             lambda: not os.path.exists(os.path.join(folder, "Deinstallieren.exe")))
    left = [os.path.relpath(os.path.join(d, f), folder)
            for d, _, files in os.walk(folder) for f in files]
    check(set(left) <= {"Zendolaris.cfg"}, f"the uninstaller removes every file it installed {left}")
    check(not os.path.exists(entry[0]), "and the Start menu entry")
    check(wine("reg", "query", key).returncode != 0, "and its entry among the installed programs")


def main():
    zip_path, installer = subprocess.run([os.path.join(ROOT, "tools", "package-windows")],
                                         check=True, stdout=subprocess.PIPE,
                                         text=True).stdout.split()
    print(f"zip {os.path.getsize(zip_path)} bytes, installer {os.path.getsize(installer)} bytes")
    with tempfile.TemporaryDirectory() as work:
        portable(zip_path, work)
    installed(installer)


main()
