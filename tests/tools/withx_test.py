"""tools/with-x starts its command only once the window manager manages windows: a window mapped
at the command's first moment is mapped, even when the window manager starts slowly because it
finds no font cache (as on a fresh system whose caches are stale).

Run as: withx_test.py tools/with-x"""

import ctypes
import os
import select
import subprocess
import sys
import tempfile
import time

MAP_NOTIFY = 19
STRUCTURE_NOTIFY_MASK = 1 << 17


def xlib():
    x = ctypes.CDLL("libX11.so.6")
    display, window = ctypes.c_void_p, ctypes.c_ulong
    x.XOpenDisplay.restype = display
    x.XDefaultRootWindow.argtypes = [display]
    x.XDefaultRootWindow.restype = window
    x.XCreateSimpleWindow.argtypes = [display, window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x.XCreateSimpleWindow.restype = window
    x.XSelectInput.argtypes = [display, window, ctypes.c_long]
    x.XMapWindow.argtypes = [display, window]
    x.XFlush.argtypes = x.XPending.argtypes = x.XConnectionNumber.argtypes = [display]
    x.XNextEvent.argtypes = [display, ctypes.c_void_p]
    return x


def mapped_in_time(seconds):
    """Asks for a plain window to be mapped; true once it is (the window manager maps it)."""
    x = xlib()
    display = x.XOpenDisplay(None)
    window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0)
    x.XSelectInput(display, window, STRUCTURE_NOTIFY_MASK)
    x.XMapWindow(display, window)
    x.XFlush(display)
    event = ctypes.create_string_buffer(192)
    deadline = time.monotonic() + seconds
    while True:
        while x.XPending(display):
            x.XNextEvent(display, event)
            if int.from_bytes(event.raw[:4], "little") == MAP_NOTIFY:
                return True
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([x.XConnectionNumber(display)], [], [], left)[0]:
            return False


if sys.argv[1:] == ["--window"]:
    if not mapped_in_time(20):
        sys.exit("FAIL: a window mapped as the command starts is never mapped")
    print("ok: a window mapped as the command starts is mapped")
else:
    with tempfile.TemporaryDirectory() as cache:
        # The system's fonts and rules, with an empty cache folder of their own.
        config = os.path.join(cache, "fonts.conf")
        with open(config, "w") as f:
            f.write(f"<fontconfig><dir>/usr/share/fonts</dir><cachedir>{cache}</cachedir>"
                    "<include>/etc/fonts/conf.d</include></fontconfig>")
        sys.exit(subprocess.run([sys.argv[1], sys.executable, __file__, "--window"],
                                env=dict(os.environ, FONTCONFIG_FILE=config)).returncode)
