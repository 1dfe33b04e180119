"""A card picture to print, and the page that the print server wrote of it, as cups-pdf's PDF,
rendered and measured."""

import os
import re
import subprocess

from desktop import check

# Five pixels to the millimetre.
DPI = 127
MM_PER_PIXEL = 25.4 / DPI


def near(a, b):
    return abs(a - b) < 1


def write_picture(path):
    """A dark card picture with a light caption: everything printed of it counts as ink except
    the caption, which lies inside, so the ink's box is the picture's box."""
    subprocess.run(["convert", "-size", "800x420", "xc:#203040", "-fill", "#e0e0e0",
                    "-pointsize", "120", "-gravity", "center", "-annotate", "+0+0", "K1001",
                    "-quality", "90", path], check=True)


def pages(pdf):
    """The page count that pdfinfo reads, or None while the file is not a whole PDF yet."""
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True)
    found = re.search(r"^Pages:\s+(\d+)", info.stdout, re.M)
    return int(found.group(1)) if info.returncode == 0 and found else None


def measure(pdf, work):
    """The first page rendered: its size and the box of everything dark on it, in millimetres
    from the paper's top-left corner (left, top, width, height)."""
    base = os.path.join(work, "page")
    subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", "-singlefile", pdf, base], check=True)
    with open(base + ".pgm", "rb") as f:
        data = f.read()
    header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+255\s", data)
    width, height = int(header.group(1)), int(header.group(2))
    pixels = data[header.end():]
    dark = bytes(1 if v < 128 else 0 for v in range(256))
    rows = [(y, row.find(1), row.rfind(1)) for y in range(height)
            for row in [pixels[y * width:(y + 1) * width].translate(dark)] if 1 in row]
    check(rows, "the page shows the picture")
    left = min(r[1] for r in rows)
    right = max(r[2] for r in rows)
    top, bottom = rows[0][0], rows[-1][0]
    box = (left * MM_PER_PIXEL, top * MM_PER_PIXEL, (right - left + 1) * MM_PER_PIXEL,
           (bottom - top + 1) * MM_PER_PIXEL)
    return (width * MM_PER_PIXEL, height * MM_PER_PIXEL), box
