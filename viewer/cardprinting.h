#pragma once

#include <optional>

#include <QRectF>

class QImage;
class QPrinter;
class QString;

// A size typed in millimetres: surrounding spaces ignored, a decimal comma or point. Nothing
// for a text that is empty, not a number, not finite, zero or negative, since a picture of no
// visible size would be a failure reported as success.
std::optional<double> millimetres(const QString& text);

// Where the card goes on a device of dpi dots per inch, in device pixels from the top-left of
// the printable area: 20 mm / 20 mm in, the typed width and height. Nothing when a size text is
// not a usable size. A size beyond the sheet is kept as typed.
std::optional<QRectF> printArea(const QString& width, const QString& height, double dpi);

// Prints picture on one A4 landscape page of printer at its full resolution and ends the
// document, so the page goes out at once. False on any failure (empty picture, size text,
// a setting the printer refuses, no printer, a print server that does not take the page), with
// nothing printed.
bool printCard(QPrinter& printer, const QImage& picture, const QString& width,
               const QString& height);

// printCard on the system's default printer; false when there is none.
bool printOnDefaultPrinter(const QImage& picture, const QString& width, const QString& height);
