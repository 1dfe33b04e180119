#pragma once

#include <array>

#include <QRgb>
#include <QSize>
#include <QStringList>

class QImage;
class QRect;
class QString;

// A picture of four flat quarters, top left, top right, bottom left, bottom right: which
// corner went where shows every turn and mirroring, and a wrong colour shows at once.
using Quarters = std::array<QRgb, 4>;

// ImageMagick's convert arguments that draw such a picture of size, before the output's.
QStringList drawQuarters(QSize size, const Quarters& colours);

// Runs a Debian tool (convert, exiftool, cjpeg) to its end; false when it fails to.
bool runTool(const QString& program, const QStringList& arguments);

// The colours at the middle of each quarter of area in picture, in the order of Quarters.
Quarters quarterColours(const QImage& picture, const QRect& area);

// Whether each channel of each colour is within tolerance of the other's.
bool near(const Quarters& seen, const Quarters& expected, int tolerance);

// "(170,40,40) (40,130,70) ...", for a failure's message.
QString describe(const Quarters& colours);
