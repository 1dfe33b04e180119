#include "viewer/cardprinting.h"

#include <cmath>
#include <memory>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include "viewer/cupslibrary.h"

namespace {

constexpr double cardLeftMm = 20;
constexpr double cardTopMm = 20;
constexpr double mmPerInch = 25.4;
// How long the print server may stay silent before the page is given up: ample for a busy
// server, short enough that a hung one only holds the window for a moment.
constexpr int serverTimeoutMs = 5000;

struct HttpClose {
    const CupsLibrary& cups;
    void operator()(http_t* http) const { cups.httpClose(http); }
};
struct DestFree {
    const CupsLibrary& cups;
    void operator()(cups_dest_t* dest) const { cups.cupsFreeDests(1, dest); }
};
struct DestInfoFree {
    const CupsLibrary& cups;
    void operator()(cups_dinfo_t* info) const { cups.cupsFreeDestInfo(info); }
};

// CUPS gives the paper's margins as the sheet runs through the printer, portrait, in
// hundredths of a millimetre. A landscape page lies on it turned a quarter counter-clockwise:
// its top edge along the sheet's left edge, its left edge along the sheet's bottom.
QMarginsF landscapeMarginsMm(const cups_size_t& size) {
    return QMarginsF(size.bottom, size.left, size.top, size.right) / 100;
}

bool succeeded(ipp_status_t status) {
    return status < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

// One job with pdf as its one document; nothing is retried, so a page goes out at most once.
bool submit(const CupsLibrary& cups, http_t* http, cups_dest_t* dest, cups_dinfo_t* info,
            const char* media, const QByteArray& pdf) {
    cups_option_t* options = nullptr;
    const int optionCount = cups.cupsAddOption(CUPS_MEDIA, media, 0, &options);
    int job = 0;
    const ipp_status_t created =
        cups.cupsCreateDestJob(http, dest, info, &job, "Karte", optionCount, options);
    cups.cupsFreeOptions(optionCount, options);
    return succeeded(created) &&
           cups.cupsStartDestDocument(http, dest, info, job, "Karte", CUPS_FORMAT_PDF, 0, nullptr,
                                      1) == HTTP_STATUS_CONTINUE &&
           cups.cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size())) ==
               HTTP_STATUS_CONTINUE &&
           succeeded(cups.cupsFinishDestDocument(http, dest, info));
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

// Qt's own print system talks to CUPS with no time limit: a print server that is stopped
// rather than gone would hold the window for as long as it stays stopped. So the page is
// drawn into a PDF here and handed over on a connection of its own that gives up after a
// few seconds of silence.
bool printOnDefaultPrinter(const QImage& picture, const QString& width, const QString& height) {
    const CupsLibrary* cups = cupsLibrary();
    if (!cups)
        return false;
    const std::unique_ptr<http_t, HttpClose> http(
        cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                           cups->cupsEncryption(), 1, serverTimeoutMs, nullptr),
        HttpClose{*cups});
    if (!http)
        return false;
    cups->httpSetTimeout(http.get(), serverTimeoutMs / 1000.0, nullptr, nullptr);
    const std::unique_ptr<cups_dest_t, DestFree> dest(
        cups->cupsGetNamedDest(http.get(), nullptr, nullptr), DestFree{*cups});
    if (!dest)
        return false;
    const std::unique_ptr<cups_dinfo_t, DestInfoFree> info(
        cups->cupsCopyDestInfo(http.get(), dest.get()), DestInfoFree{*cups});
    cups_size_t a4;
    if (!info || !cups->cupsGetDestMediaByName(http.get(), dest.get(), info.get(), CUPS_MEDIA_A4,
                                               CUPS_MEDIA_FLAGS_DEFAULT, &a4))
        return false;

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // The card is placed from the device's own printable area, wherever it starts.
        writer.setPageMargins(landscapeMarginsMm(a4), QPageLayout::Millimeter);
        if (!printCard(writer, picture, width, height))
            return false;
    }
    return submit(*cups, http.get(), dest.get(), info.get(), a4.media, pdf);
}
