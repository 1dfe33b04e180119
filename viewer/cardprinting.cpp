#include "viewer/cardprinting.h"

#include <cmath>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <cups/cups.h>
#include <dlfcn.h>

namespace {

constexpr double cardLeftMm = 20;
constexpr double cardTopMm = 20;
constexpr double mmPerInch = 25.4;

// Whether CUPS took the last page that Qt handed it on this thread. The program does not link
// libcups: with the dozen libraries it pulls in (Kerberos, GnuTLS, Avahi) it cost every start a
// few milliseconds. Qt's print plugin loads it to hand over a page, so it is there to be asked;
// where it is not, no page went to CUPS.
bool cupsTookLastPage() {
    void* cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups)
        return false;
    const auto lastError = reinterpret_cast<decltype(&cupsLastError)>(dlsym(cups, "cupsLastError"));
    const bool took = lastError && lastError() < IPP_STATUS_REDIRECTION_OTHER_SITE;
    dlclose(cups);
    return took;
}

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
    return QRectF(cardLeftMm * dotsPerMm, cardTopMm * dotsPerMm, *w * dotsPerMm, *h * dotsPerMm);
}

bool printCard(QPrinter& printer, const QImage& picture, const QString& width,
               const QString& height) {
    if (!printer.setPageSize(QPageSize(QPageSize::A4)) ||
        !printer.setPageOrientation(QPageLayout::Landscape))
        return false;
    const auto area = printArea(width, height, printer.resolution());
    if (picture.isNull() || !area)
        return false;
    // With no printer at all QPrinter still claims to be valid; begin() is where it fails.
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(*area, picture);
    if (!painter.end())
        return false;
    // On a real printer Qt hands the page to CUPS in end() and drops the answer, so a print
    // server that has gone away loses the page without a word. That answer is still CUPS's
    // last status on this thread.
    return printer.outputFormat() != QPrinter::NativeFormat || cupsTookLastPage();
}

bool printOnDefaultPrinter(const QImage& picture, const QString& width, const QString& height) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    return printCard(printer, picture, width, height);
}
