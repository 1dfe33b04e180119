#pragma once

#include <optional>

#include <QRectF>

class QImage;
class QPagedPaintDevice;
class QString;

// A size typed in millimetres: surrounding spaces ignored, a decimal comma or point. Nothing
// for a text that is empty, not a number, not finite, zero or negative, since a picture of no
// visible size would be a failure reported as success.
std::optional<double> millimetres(const QString& text);

// Where the card goes, in millimetres from the top-left of the printable area: 20 mm / 20 mm
// in, the typed width and height. Nothing when a size text is not a usable size.
std::optional<QRectF> cardPlaceMm(const QString& width, const QString& height);

// Where the card goes on a device of dpi dots per inch, in device pixels from the top-left of
// the printable area: 20 mm / 20 mm in, the typed width and height. Nothing when a size text is
// not a usable size. A size beyond the sheet is kept as typed.
std::optional<QRectF> printArea(const QString& width, const QString& height, double dpi);

// Draws picture on one A4 landscape page of device at its full resolution and ends the
// document. The device's page margins stay as they are: they mark its printable area, where
// the card is placed from. False on any failure (empty picture, size text, a setting the
// device refuses), with nothing drawn.
bool printCard(QPagedPaintDevice& device, const QImage& picture, const QString& width,
               const QString& height);

// printCard on the system's default printer, the page handed to its print server at once.
// False when there is no printer, it has no A4 paper, the server refuses the page or does not
// answer within a few seconds.
bool printOnDefaultPrinter(const QImage& picture, const QString& width, const QString& height);
