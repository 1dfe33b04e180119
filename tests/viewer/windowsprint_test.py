"""The card printed through Windows' printing under Wine, into the print server of with-cups:
measured where it lands on the page, from the printable area's top-left corner as the printer
reports it, on a queue that prints the whole sheet, on one with US Letter as its default paper
and on one whose four margins differ; and a card too large for GDI's units refused.

Usage: windowsprint_test.py HELPER (viewer_windows_print), under with-cups and with-wine."""

import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import check, wait_for  # noqa: E402
from printedpdf import measure, near, pages  # noqa: E402

HELPER = sys.argv[1]
PDF_OUT = os.environ["CUPS_PDF_OUT"]
PS_OUT = os.environ["CUPS_PS_OUT"]


def jobs_done():
    return subprocess.run(["lpstat", "-o"], capture_output=True, text=True).stdout.strip() == ""


def completed():
    return subprocess.run(["lpstat", "-W", "completed", "-o"], capture_output=True,
                          text=True).stdout


def print_on(queue, width_mm, height_mm, work):
    """The origin that the printer reports and the PDF of the page that it printed."""
    before = set(glob.glob(os.path.join(PDF_OUT, "*.pdf")))
    postscript = os.path.join(PS_OUT, queue + ".ps")
    if os.path.exists(postscript):
        os.remove(postscript)
    run = subprocess.run(["wine", HELPER, queue, str(width_mm), str(height_mm)],
                         capture_output=True, text=True, stdin=subprocess.DEVNULL)
    check(run.returncode == 0, f"{queue}: the print is taken (exit {run.returncode})")
    origin = [tuple(map(float, line.split()[1:])) for line in run.stdout.splitlines()
              if line.startswith("origin ")]
    check(len(origin) == 1, f"{queue}: the printer reports its printable area")
    wait_for(queue + "'s job", jobs_done)
    if os.path.exists(postscript):
        pdf = os.path.join(work, queue + ".pdf")
        subprocess.run(["ps2pdf", postscript, pdf], check=True)
        return origin[0], pdf
    (pdf,) = wait_for(queue + "'s PDF",
                      lambda: set(glob.glob(os.path.join(PDF_OUT, "*.pdf"))) - before)
    # cups-pdf writes the file before it is whole.
    wait_for("a whole PDF", lambda: pages(pdf))
    return origin[0], pdf


# Each queue with where its PPD puts the printable area's top-left corner on the landscape
# sheet, and a size to print.
CASES = [("PDF", (0.0, 0.0), 200, 105), ("Letter", (0.0, 0.0), 200, 105),
         ("Odd", (7.06, 3.53), 150, 150)]
with tempfile.TemporaryDirectory() as work:
    for queue, ppd_origin, width_mm, height_mm in CASES:
        origin, pdf = print_on(queue, width_mm, height_mm, work)
        check(near(origin[0], ppd_origin[0]) and near(origin[1], ppd_origin[1]),
              f"{queue}: the printable area at {origin}, as the PPD says")
        paper, box = (tuple(round(v, 1) for v in measured) for measured in measure(pdf, work))
        check(near(paper[0], 297) and near(paper[1], 210), f"{queue}: A4 landscape, {paper}")
        expected = (origin[0] + 20, origin[1] + 20, width_mm, height_mm)
        check(all(near(a, b) for a, b in zip(box, expected)),
              f"{queue}: the card at {box}, {expected} expected")

    # A card whose far edge lies beyond the 32 bits of GDI's units at the printer's resolution
    # (10^9 mm is more than 2^31 units at any resolution above 55 dpi) is refused, and nothing
    # is printed.
    before = completed()
    run = subprocess.run(["wine", HELPER, "PDF", "1e9", "105"], capture_output=True, text=True,
                         stdin=subprocess.DEVNULL)
    check(run.returncode == 1, f"a card 10^9 mm wide is refused (exit {run.returncode})")
    wait_for("the queue to be idle", jobs_done)
    check(completed() == before, "no job for the refused card")
