/*
 * Prints a picture on the default printer, or returns false when the sizes give no place.
 */
#include "viewer/cardprinting.h"

#include <QString>

#include "viewer/windowsprinter.h"

bool printOnDefaultPrinter(const QImage& picture, const QString& width, const QString& height) {
    const auto place = cardPlaceMm(width, height);
    return place && printOnWindowsPrinter(picture, *place, QStringLiteral("Karte"));
}
