#pragma once

#include <optional>

#include <QMarginsF>
#include <QRectF>

class HeldPicture;
class QPagedPaintDevice;
class QString;

// A size typed in millimetres: surrounding spaces ignored, a decimal comma or point. Nothing
// for a text that is empty, not a number, not finite, zero or negative, since a picture of no
// visible size would be a failure reported as success.
std::optional<double> millimetres(const QString& text);

// Where the card goes on a device of dpi dots per inch, in device units from the top-left of
// the printable area: 20 mm / 20 mm in, the typed width and height. Nothing when a size text is
// not a usable size, or the card's far edge is no whole number of units below 2^31 or a size
// rounds to no unit at all: a paint device stores its coordinates in 32 bits, and Qt's PDF
// writer then writes wrapped numbers or no number. A size beyond the sheet is kept as typed.
std::optional<QRectF> printArea(const QString& width, const QString& height, double dpi);

// How a queue lays a landscape page on the sheet that runs through it upright.
enum class LandscapeTurn {
    Plus90,  // a quarter counter-clockwise: the page's top-left corner at the sheet's bottom-left
    Minus90, // a quarter clockwise: the page's top-left corner at the sheet's top-right
};

// The margins of an A4 landscape page in millimetres (left, top, right, bottom), from those of
// the upright sheet as it runs through the printer and the queue's turn. Nothing when they leave
// no usable printable area on the sheet: one that is empty, inverted, reaches beyond the sheet or
// cannot hold the card's top-left corner.
std::optional<QMarginsF> landscapeMarginsMm(const QMarginsF& uprightMm, LandscapeTurn turn);

// Draws picture on one A4 landscape page of device and ends the document, the picture decoded
// for pictureDpi dots per inch (no larger than its own size). The device's page margins stay as
// they are: they mark its printable area, where the card is placed from. False on any failure
// (empty picture, size text, a setting the device refuses), with nothing drawn.
bool printCard(QPagedPaintDevice& device, const HeldPicture& picture, const QString& width,
               const QString& height, double pictureDpi);
