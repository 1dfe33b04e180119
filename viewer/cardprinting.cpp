#include "viewer/cardprinting.h"

#include <cmath>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>

#include "viewer/heldpicture.h"

namespace {

constexpr double cardLeftMm = 20;
constexpr double cardTopMm = 20;
constexpr double mmPerInch = 25.4;
constexpr double a4WidthMm = 210;
constexpr double a4HeightMm = 297;
constexpr double deviceLimit = 2147483648.0; // 2^31

} // namespace

std::optional<double> millimetres(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

std::optional<QRectF> printArea(const QString& width, const QString& height, double dpi) {
    const auto w = millimetres(width);
    const auto h = millimetres(height);
    if (!w || !h)
        return std::nullopt;
    const double dotsPerMm = dpi / mmPerInch;
    const QRectF area(cardLeftMm * dotsPerMm, cardTopMm * dotsPerMm, *w * dotsPerMm,
                      *h * dotsPerMm);
    const bool fits = area.right() < deviceLimit && area.bottom() < deviceLimit;
    const bool visible = std::round(area.width()) >= 1 && std::round(area.height()) >= 1;
    if (!fits || !visible)
        return std::nullopt;
    return area;
}

std::optional<QMarginsF> landscapeMarginsMm(const QMarginsF& uprightMm, LandscapeTurn turn) {
    const QMarginsF& m = uprightMm;
    const bool onTheSheet = m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
    // The card's top-left corner, 20 mm in each way, has to be on it; a PPD's empty area comes
    // out a fraction of a millimetre wide, as its sheet is counted in whole points.
    const bool holdsTheCorner = m.left() + m.right() < a4WidthMm - cardTopMm &&
                                m.top() + m.bottom() < a4HeightMm - cardLeftMm;
    if (!onTheSheet || !holdsTheCorner)
        return std::nullopt;
    // The page's left, top, right and bottom edges lie along these edges of the sheet.
    return turn == LandscapeTurn::Plus90 ? QMarginsF(m.bottom(), m.left(), m.top(), m.right())
                                         : QMarginsF(m.top(), m.right(), m.bottom(), m.left());
}

bool printCard(QPagedPaintDevice& device, const HeldPicture& picture, const QString& width,
               const QString& height, double pictureDpi) {
    if (!device.setPageSize(QPageSize(QPageSize::A4)) ||
        !device.setPageOrientation(QPageLayout::Landscape))
        return false;
    const double deviceDpi = device.logicalDpiX();
    const auto area = printArea(width, height, deviceDpi);
    if (picture.isNull() || !area)
        return false;
    // Decoded for the printer's dots, not the page's units.
    const QImage decoded = picture.decoded(area->size() * pictureDpi / deviceDpi);
    if (decoded.isNull())
        return false;
    // With no printer at all QPrinter still claims to be valid; begin() is where it fails.
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(*area, decoded);
    return painter.end();
}
