"""The built program on a test desktop, driven as a user would: started in a program folder of
its own, its controls found through the accessibility interface (AT-SPI), keys typed and
windows found with xdotool, screenshots cut from the screen.

Needs an X server with a window manager and a D-Bus session (tools/with-x dbus-run-session --)."""

import os
import shutil
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

PROGRAM = "reriruzazavariv"


def string_record(text):
    """A 128-byte string record of the settings file: 16-bit length, then Windows-1252."""
    data = text.encode("cp1252")
    return (len(data).to_bytes(2, "little") + data).ljust(128, b"\0")


def wait_for(what, probe, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"FAIL: timed out waiting for {what}")


def check(condition, message):
    if not condition:
        sys.exit(f"FAIL: {message}")
    print(f"ok: {message}")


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


def shown_window(title):
    """The program's window with this caption, once it is on screen, or None."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == PROGRAM:
            try:
                window = find(app, "frame", title) or find(app, "dialog", title)
                if window is not None and has(window, Atspi.StateType.SHOWING):
                    return window
            except GLib.Error:
                # A window closed while its tree was read; the next probe reads it afresh.
                return None
    return None


def open_menu(frame, key, menu, pump=lambda: None):
    """Opens the menu bar's menu named menu with its access key (alt+key) and waits until it is
    on screen, so that the next key goes to the menu, not the window; pump runs meanwhile. On a
    busy machine the access key was seen to go astray: where the menu has not opened after a
    while, Esc clears the menu bar and the key is pressed again."""
    def shown():
        popup = find(find(frame, "menu item", menu), "popup menu", "")
        return popup is not None and has(popup, Atspi.StateType.SHOWING)
    for _ in range(3):
        xdotool("key", f"alt+{key}")
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            pump()
            if shown():
                return
            time.sleep(0.1)
        print(f"note: the menu {menu} did not open; its key is pressed again")
        xdotool("key", "Escape")
    sys.exit(f"FAIL: the menu {menu} did not open")


def text_of(node):
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def has(node, state):
    return node.get_state_set().contains(state)



def press(button):
    """Presses a button through its accessible action, as a click would."""
    Atspi.Action.do_action(button, 0)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def window_ids(title):
    """The X windows on screen whose caption is exactly title."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                          capture_output=True, text=True).stdout.split()


def window_id(title, seconds=60):
    return wait_for(f"the window {title} on screen", lambda: window_ids(title), seconds)[0]


def frame_of(window):
    """The window with its frame on the screen: x, y, width, height."""
    info = subprocess.run(["xwininfo", "-id", window], check=True, capture_output=True,
                          text=True).stdout
    value = {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in info.splitlines() if ":" in l)}
    extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], capture_output=True,
                             text=True).stdout
    left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(","))
    return (int(value["Absolute upper-left X"]) - left, int(value["Absolute upper-left Y"]) - top,
            int(value["Width"]) + left + right, int(value["Height"]) + top + bottom)


def overlap(a, b):
    """Whether two frames (x, y, width, height) share a pixel."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def screenshot(window, target):
    """The window with its frame, cut from a picture of the whole screen."""
    x, y, width, height = frame_of(window)
    root = target + ".root.png"
    subprocess.run(["import", "-window", "root", root], check=True)
    subprocess.run(["convert", root, "-crop", f"{width}x{height}+{x}+{y}", "+repage", target],
                   check=True)
    os.remove(root)


def program_folder(work, built):
    """A fresh program folder below work holding a copy of the built program, and another
    folder to start it from, so that the settings file is seen to follow the program file.
    Returns the copied program, its folder and the other folder."""
    folder = os.path.join(work, "Programm")
    elsewhere = os.path.join(work, "anderswo")
    os.makedirs(folder)
    os.makedirs(elsewhere)
    return shutil.copy(built, folder), folder, elsewhere


def remember_cards(work, folder, cards, later_records):
    """Writes cards as the card data file in a folder of its own below work, and a settings
    file in the program folder that remembers it in record 1, followed by later_records (bytes).
    Returns the settings file's path."""
    path = os.path.join(work, "Röhren", "karten.txt")
    os.makedirs(os.path.dirname(path))
    with open(path, "wb") as f:
        f.write(cards)
    settings = os.path.join(folder, "Zendolaris.cfg")
    with open(settings, "wb") as f:
        f.write(string_record(path) + later_records)
    return settings


def start(program, cwd, *launcher, args=()):
    """Starts the program with its accessibility interface on, from the folder cwd, with the
    arguments args (str or bytes); through launcher, when given, a command that takes the
    program as its last argument. Its standard error is the test's, so that a sanitizer's
    report shows with a failure."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    return subprocess.Popen([*launcher, program, *args], cwd=cwd, env=env,
                            stdout=subprocess.DEVNULL)


def ended(process, how, seconds=10):
    try:
        code = process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        sys.exit(f"FAIL: the program did not end on {how}")
    check(code == 0, f"the program ends with code 0 on {how}")
