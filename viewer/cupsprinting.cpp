#include "viewer/cardprinting.h"

#include <memory>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPdfWriter>
#include <QString>

#include "viewer/cupslibrary.h"

namespace {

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
