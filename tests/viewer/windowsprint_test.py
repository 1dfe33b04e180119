"""The card printed through Windows' printing under Wine, into the print server of with-cups:
measured where it lands on the page, from the printable area's top-left corner as the printer
reports it, on a queue that prints the whole sheet and on one whose four margins differ.

Usage: windowsprint_test.py HELPER, under with-cups and with-wine."""

import glob
import os
import subprocess
import sys
import tempfile
import time

HELPER = sys.argv[1]
PDF_OUT = os.environ["CUPS_PDF_OUT"]
PS_OUT = os.environ["CUPS_PS_OUT"]
# Pixels per millimetre of the rendered page: a tenth of a millimetre each.
DPI = 254
PER_MM = DPI / 25.4
TOLERANCE_MM = 0.3

failures = []
WORK = tempfile.TemporaryDirectory()


def check(condition, message):
    print(("ok: " if condition else "FAIL: ") + message, flush=True)
    if not condition:
        failures.append(message)


def wait_for(predicate, limit_s, what):
    """The first true value of predicate, tried until limit_s has passed."""
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    sys.exit("FAIL: timed out waiting for " + what)


def jobs_done():
    return subprocess.run(["lpstat", "-o"], capture_output=True, text=True).stdout.strip() == ""


def ink_box(pdf):
    """Paper size and the box of everything dark on page 1, in mm from the paper's top-left."""
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "page")
        subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", "-singlefile", pdf, base],
                       check=True)
        with open(base + ".pgm", "rb") as f:
            data = f.read()
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    pixels = fields[4]
    dark = bytes(1 if value < 128 else 0 for value in range(256))
    rows = [pixels[y * width:(y + 1) * width].translate(dark) for y in range(height)]
    inked = [y for y, row in enumerate(rows) if 1 in row]
    if not inked:
        return (width / PER_MM, height / PER_MM), None
    left = min(row.find(1) for row in rows if 1 in row)
    right = max(row.rfind(1) for row in rows if 1 in row)
    box = (left / PER_MM, inked[0] / PER_MM, (right - left + 1) / PER_MM,
           (inked[-1] - inked[0] + 1) / PER_MM)
    return (width / PER_MM, height / PER_MM), box


def print_on(queue, width_mm, height_mm):
    """The origin the printer reports and the PDF of the page it printed."""
    before = set(glob.glob(os.path.join(PDF_OUT, "*.pdf")))
    postscript = os.path.join(PS_OUT, queue + ".ps")
    if os.path.exists(postscript):
        os.remove(postscript)
    run = subprocess.run(["wine", HELPER, queue, str(width_mm), str(height_mm)],
                         capture_output=True, text=True, stdin=subprocess.DEVNULL)
    check(run.returncode == 0, f"{queue}: the print is taken (exit {run.returncode})")
    origin = [line.split()[1:] for line in run.stdout.splitlines() if line.startswith("origin")]
    if run.returncode != 0 or not origin:
        return None, None
    wait_for(jobs_done, 60, queue + "'s job")
    if os.path.exists(postscript):
        pdf = os.path.join(WORK.name, queue + ".pdf")
        subprocess.run(["ps2pdf", postscript, pdf], check=True)
        return tuple(map(float, origin[0])), pdf
    new = wait_for(lambda: set(glob.glob(os.path.join(PDF_OUT, "*.pdf"))) - before, 20,
                   queue + "'s PDF")
    (pdf,) = new
    # cups-pdf writes the file before it is whole: its size settles first.
    wait_for(lambda: os.path.getsize(pdf) > 0 and ink_box(pdf)[1], 20, "a whole PDF")
    return tuple(map(float, origin[0])), pdf


def near(a, b):
    return abs(a - b) <= TOLERANCE_MM


# Each queue with where its PPD puts the printable area's top-left corner on the landscape sheet.
CASES = [("PDF", (0.0, 0.0), 200, 105), ("Odd", (7.06, 3.53), 150, 150)]
for queue, ppd_origin, width_mm, height_mm in CASES:
    origin, pdf = print_on(queue, width_mm, height_mm)
    if pdf is None:
        continue
    check(near(origin[0], ppd_origin[0]) and near(origin[1], ppd_origin[1]),
          f"{queue}: the printer reports its printable area at {origin}, as its PPD says")
    paper, box = ink_box(pdf)
    check(near(paper[0], 297) and near(paper[1], 210), f"{queue}: A4 landscape, {paper}")
    expected = (origin[0] + 20, origin[1] + 20, width_mm, height_mm)
    check(box is not None and all(near(a, b) for a, b in zip(box, expected)),
          f"{queue}: the card at {box}, {expected} expected")

sys.exit(1 if failures else 0)
