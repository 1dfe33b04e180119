#!/usr/bin/python3
"""Starts the built program as a user would, in a fresh program folder, and checks what its
main window shows through the accessibility interface (AT-SPI).

Usage: endtoend_test.py PROGRAM SCREENSHOT. Needs an X server with a window manager and a D-Bus
session (tools/with-x dbus-run-session -- ...)."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

CARDS = b"1001 ECC 85 / EF 80\r\n1002 EL 84 / ECC 85\r\n1003 PL 504\r\n"


def string_record(text):
    data = text.encode("cp1252")
    return (len(data).to_bytes(2, "little") + data).ljust(128, b"\0")


def wait_for(what, probe, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"FAIL: timed out waiting for {what}")


def find(node, role, name):
    """The first accessible below node with this role and name."""
    if node is None:
        return None
    if node.get_role_name() == role and node.get_name() == name:
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), role, name)
        if found:
            return found
    return None


def main_frame():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "reriruzazavariv":
            frame = find(app, "frame", "Reriruzazavariv") or find(app, "dialog", "Reriruzazavariv")
            if frame is not None and frame.get_state_set().contains(Atspi.StateType.SHOWING):
                return frame
    return None


def text_of(node):
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def has(node, state):
    return node.get_state_set().contains(state)


def check(condition, message):
    if not condition:
        sys.exit(f"FAIL: {message}")
    print(f"ok: {message}")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def window_id():
    return wait_for("the main window on screen",
                    lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                            "^Reriruzazavariv$"], capture_output=True,
                                           text=True).stdout.split())[0]


def screenshot(window, target):
    """The main window with its frame, cut from a picture of the whole screen."""
    info = subprocess.run(["xwininfo", "-id", window], check=True, capture_output=True,
                          text=True).stdout
    value = {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in info.splitlines() if ":" in l)}
    extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], capture_output=True,
                             text=True).stdout
    left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(","))
    width = int(value["Width"]) + left + right
    height = int(value["Height"]) + top + bottom
    x = int(value["Absolute upper-left X"]) - left
    y = int(value["Absolute upper-left Y"]) - top
    root = target + ".root.png"
    subprocess.run(["import", "-window", "root", root], check=True)
    subprocess.run(["convert", root, "-crop", f"{width}x{height}+{x}+{y}", "+repage", target],
                   check=True)
    os.remove(root)


def start(program, folder, elsewhere):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    return subprocess.Popen([program], cwd=elsewhere, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def ended(process, how):
    try:
        code = process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        sys.exit(f"FAIL: the program did not end on {how}")
    check(code == 0, f"the program ends with code 0 on {how}")


def main():
    built, shot = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "Programm")
        elsewhere = os.path.join(work, "anderswo")
        os.makedirs(folder)
        os.makedirs(elsewhere)
        program = shutil.copy(built, folder)
        cards = os.path.join(work, "Röhren", "karten.txt")
        os.makedirs(os.path.dirname(cards))
        with open(cards, "wb") as f:
            f.write(CARDS)
        # Card data remembered, no picture, the spaces option on.
        settings = os.path.join(folder, "Zendolaris.cfg")
        with open(settings, "wb") as f:
            f.write(string_record(cards) + string_record("") + b"\xff\xff")

        process = start(program, folder, elsewhere)
        frame = wait_for("the main window in AT-SPI", main_frame)
        search = find(frame, "text", "Suchbezeichnung")
        card = find(frame, "text", "Karte Nr.")
        tubes = find(frame, "text", "Röhre 1 / Röhre 2")
        viewer = find(frame, "push button", "Anzeigen >>")
        check(None not in (search, card, tubes, viewer), "the boxes and buttons are found by name")
        window = window_id()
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
        check(has(viewer, Atspi.StateType.ENABLED), "Anzeigen >> is enabled")
        xdotool("key", "Return")
        wait_for("the next card", lambda: text_of(card) == "1002")
        check(text_of(tubes) == "EL 84 / ECC 85", "Enter again shows the next card, 1002")
        screenshot(window, shot)

        # The About window open, the main window closed by its close box: the program ends.
        xdotool("key", "alt+h")
        time.sleep(0.3)
        xdotool("key", "i")
        wait_for("the About window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Info$"], capture_output=True,
            text=True).stdout.strip())
        xdotool("windowactivate", "--sync", window)
        xdotool("key", "alt+F4")
        ended(process, "the close box with the About window open")

        # A later start loads the card data without asking; "&Beenden" ends at once.
        process = start(program, folder, elsewhere)
        frame = wait_for("the main window again", main_frame)
        window = window_id()
        xdotool("windowactivate", "--sync", window)
        search = find(frame, "text", "Suchbezeichnung")
        wait_for("the focus in the search box", lambda: has(search, Atspi.StateType.FOCUSED))
        xdotool("type", "--delay", "60", "pl504")
        xdotool("key", "Return")
        card = find(frame, "text", "Karte Nr.")
        wait_for("card 1003", lambda: text_of(card) == "1003")
        print("ok: the later start searches the remembered card data")
        xdotool("key", "alt+d")
        time.sleep(0.3)
        xdotool("key", "b")
        ended(process, "&Beenden")
        check(not os.path.exists(os.path.join(elsewhere, "Zendolaris.cfg")),
              "the settings stay in the program folder")


main()
