#!/usr/bin/python3
"""Runs the built program's command line without a display, from a copy in a program folder of
its own and with an empty home folder, as a user would type it in a terminal.

Usage: commandline_test.py PROGRAM VERSION NOTHREADS, the last a library that, preloaded, makes
every start of a thread fail."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

CARDS = b"1001 ECC 85 / EF 80\r\n"


def check(condition, message):
    if not condition:
        sys.exit(f"FAIL: {message}")
    print(f"ok: {message}")


def tree(folder):
    """Every path below folder with its size and modification time."""
    found = []
    for top, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(top, name)
            info = os.lstat(path)
            found.append((path, info.st_size, info.st_mtime_ns))
    return sorted(found)


def record1(settings):
    """The text of the settings file's first record, or None while it holds none."""
    try:
        with open(settings, "rb") as f:
            data = f.read(128)
    except FileNotFoundError:
        return None
    length = int.from_bytes(data[:2], "little") if len(data) >= 2 else 0
    return data[2:2 + length].decode("cp1252") if length and len(data) >= 2 + length else None


def main():
    built, version, no_threads = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "Programm")
        home = os.path.join(work, "home")
        elsewhere = os.path.join(work, "anderswo")
        for made in (folder, home, elsewhere):
            os.makedirs(made)
        program = shutil.copy(built, folder)
        settings = os.path.join(folder, "Zendolaris.cfg")
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM")}
        env["HOME"] = home

        def run(*args):
            return subprocess.run([program, *args], cwd=elsewhere, env=env, capture_output=True,
                                  text=True, timeout=30)

        before = tree(work)
        answers = [
            (["--help"], "Aufruf: reriruzazavariv [OPTION]... [KARTENDATEI]\n"),
            (["-h"], "Aufruf: reriruzazavariv [OPTION]... [KARTENDATEI]\n"),
            (["--version"], f"reriruzazavariv {version}\n"),
            (["-style", "Fusion", "--version"], f"reriruzazavariv {version}\n"),
        ]
        for args, first_line in answers:
            done = run(*args)
            check(done.returncode == 0 and done.stderr == "" and
                  done.stdout.splitlines(keepends=True)[0] == first_line,
                  f"{' '.join(args)} answers on standard output and ends with 0")
        help_text = run("--help").stdout
        check("--version" in help_text and "KARTENDATEI" in help_text.split("\n\n")[1],
              "the help names --version and what KARTENDATEI does")

        misuses = [
            (["--bogus"], "--bogus"),
            (["-x", "karten.txt"], "-x"),
            (["eins.txt", "zwei.txt"], "zwei.txt"),
            (["-platform"], "-platform"),
            (["--help", "--bogus"], "--bogus"),
        ]
        for args, named in misuses:
            done = run(*args)
            check(done.returncode == 2 and done.stdout == "" and
                  done.stderr.startswith("reriruzazavariv: ") and
                  named in done.stderr.splitlines()[0] and help_text in done.stderr,
                  f"{' '.join(args)}: the fault and the usage on standard error, code 2")
        check(tree(work) == before,
              "no answer touched the program folder, the home folder or the current folder")

        # Qt's options reach Qt (no display: only -platform offscreen lets it start), also with
        # their values after "=", which are not taken for the card data file, and after -- a
        # name is a file's whatever it looks like. The start remembers the file, relative to the
        # current folder, in full; where no thread can be started too.
        starts = [
            (["-platform", "offscreen", "-style", "Fusion", "Röhren/karten.txt"],
             "Röhren/karten.txt", {}),
            (["--platform", "offscreen", "-style=Fusion", "--", "-reverse"], "-reverse", {}),
            (["-platform=offscreen", "./karten.txt"], "karten.txt", {}),
            (["-platform", "offscreen", "karten.txt"], "karten.txt",
             {"LD_PRELOAD": no_threads}),
        ]
        for args, file, extra in starts:
            path = os.path.join(elsewhere, file)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(CARDS)
            if os.path.exists(settings):
                os.remove(settings)
            process = subprocess.Popen([program, *args], cwd=elsewhere, env=dict(env, **extra),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            deadline = time.monotonic() + 30
            while record1(settings) is None and process.poll() is None and \
                    time.monotonic() < deadline:
                time.sleep(0.05)
            running = process.poll() is None
            process.kill()
            _, errors = process.communicate()
            check(running and record1(settings) == path,
                  f"{' '.join(args)} {extra} starts with {path} remembered"
                  + ("" if running else f"; it ended: {errors.decode(errors='replace')}"))


main()
