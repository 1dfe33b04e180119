#include "viewer/cardprinting.h"

#include <cmath>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>

namespace {

constexpr double cardLeftMm = 20;
constexpr double cardTopMm = 20;
constexpr double mmPerInch = 25.4;

} // namespace

std::optional<double> millimetres(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

std::optional<QRectF> cardPlaceMm(const QString& width, const QString& height) {
    const auto w = millimetres(width);
    const auto h = millimetres(height);
    if (!w || !h)
        return std::nullopt;
    return QRectF(cardLeftMm, cardTopMm, *w, *h);
}

std::optional<QRectF> printArea(const QString& width, const QString& height, double dpi) {
    const auto place = cardPlaceMm(width, height);
    if (!place)
        return std::nullopt;
    const double dotsPerMm = dpi / mmPerInch;
    return QRectF(place->topLeft() * dotsPerMm, place->size() * dotsPerMm);
}

bool printCard(QPagedPaintDevice& device, const QImage& picture, const QString& width,
               const QString& height) {
    if (!device.setPageSize(QPageSize(QPageSize::A4)) ||
        !device.setPageOrientation(QPageLayout::Landscape))
        return false;
    const auto area = printArea(width, height, device.logicalDpiX());
    if (picture.isNull() || !area)
        return false;
    // With no printer at all QPrinter still claims to be valid; begin() is where it fails.
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(*area, picture);
    return painter.end();
}
