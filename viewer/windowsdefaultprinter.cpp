#include "viewer/defaultprinter.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include "viewer/cardprinting.h"
#include "viewer/heldpicture.h"
#include "viewer/windowsprinter.h"

namespace {

constexpr double mmPerInch = 25.4;
// The picture's pixels per inch: as many as a printer's dots, which GDI scales to its own.
constexpr double pictureDpi = 600;

} // namespace

bool printOnDefaultPrinter(const HeldPicture& picture, const QString& width, const QString& height,
                           const QString& jobName) {
    // In millimetres: one unit to the millimetre.
    const auto cardMm = printArea(width, height, mmPerInch);
    if (picture.isNull() || !cardMm)
        return false;
    const QImage decoded = picture.decoded(cardMm->size() * pictureDpi / mmPerInch);
    return !decoded.isNull() && printOnWindowsPrinter(decoded, *cardMm, jobName);
}
