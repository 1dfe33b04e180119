#include "viewer/defaultprinter.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPdfWriter>
#include <QString>
#include <QTemporaryFile>

#include "viewer/cardprinting.h"
#include "viewer/cupslibrary.h"

namespace {

using Clock = std::chrono::steady_clock;

// From the press of the button to the page handed over or the failure shown: ample for a busy
// server, short enough that a hung or crawling one holds the window only for a moment.
constexpr std::chrono::milliseconds printTimeLimit(9000);
// The PDF's units; what the printer makes of them is its own resolution, below.
constexpr int pageDpi = 1200;
// For the picture's pixels where the printer names no resolution of its own.
constexpr int defaultPrinterDpi = 600;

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

// Ends every wait on the connection once the deadline has passed: libcups bounds each wait on
// its own, so a server that answers each request just in time, or trickles its answers, would
// hold the window for as long as it likes. Shutting the socket down ends any read or write at
// once; the connection is then useless and the print fails.
class Deadline {
  public:
    Deadline(int socket, Clock::time_point deadline)
        : m_watch([this, socket, deadline](std::stop_token stop) {
              std::unique_lock lock(m_mutex);
              m_stopped.wait_until(lock, stop, deadline, [] { return false; });
              if (!stop.stop_requested())
                  shutdown(socket, SHUT_RDWR);
          }) {}

  private:
    std::mutex m_mutex;
    std::condition_variable_any m_stopped;
    std::jthread m_watch;
};

double secondsLeft(Clock::time_point deadline) {
    return std::max(0.0, std::chrono::duration<double>(deadline - Clock::now()).count());
}

// CUPS gives the paper's margins as the sheet runs through the printer, upright, in
// hundredths of a millimetre.
QMarginsF uprightMarginsMm(const cups_size_t& size) {
    return QMarginsF(size.left, size.top, size.right, size.bottom) / 100;
}

// How the queue's PPD says it turns a landscape page; CUPS turns it clockwise where the PPD says
// nothing, and so where there is none.
LandscapeTurn landscapeTurn(const CupsLibrary& cups, http_t* http, const char* queue) {
    QTemporaryFile ppd;
    if (!ppd.open() ||
        cups.cupsGetFd(http, (QByteArray("/printers/") + queue + ".ppd").constData(),
                       int(ppd.handle())) != HTTP_STATUS_OK ||
        !ppd.seek(0))
        return LandscapeTurn::Minus90;
    const QByteArray text = ppd.readAll();
    const qsizetype at = text.indexOf("\n*LandscapeOrientation:");
    const bool plus90 = at >= 0 && text.mid(at, text.indexOf('\n', at + 1) - at).contains("Plus90");
    return plus90 ? LandscapeTurn::Plus90 : LandscapeTurn::Minus90;
}

// The printer's own resolution, for the picture's pixels.
int printerDpi(const CupsLibrary& cups, http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
    ipp_attribute_t* resolution = cups.cupsFindDestDefault(http, dest, info, "printer-resolution");
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = resolution ? cups.ippGetResolution(resolution, 0, &y, &units) : 0;
    const int dpi = units == IPP_RES_PER_CM ? x * 254 / 100 : x;
    return dpi > 0 ? std::min(dpi, pageDpi) : defaultPrinterDpi;
}

bool succeeded(ipp_status_t status) {
    return status < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

// One job with pdf as its one document; nothing is retried, so a page goes out at most once.
// The answer to the document, the last, decides: the server may refuse it only once it has
// it all.
bool submit(const CupsLibrary& cups, http_t* http, cups_dest_t* dest, cups_dinfo_t* info,
            const char* media, const QByteArray& jobName, const QByteArray& pdf) {
    cups_option_t* options = nullptr;
    const int optionCount = cups.cupsAddOption(CUPS_MEDIA, media, 0, &options);
    int job = 0;
    const ipp_status_t created =
        cups.cupsCreateDestJob(http, dest, info, &job, jobName.constData(), optionCount, options);
    cups.cupsFreeOptions(optionCount, options);
    return succeeded(created) &&
           cups.cupsStartDestDocument(http, dest, info, job, jobName.constData(), CUPS_FORMAT_PDF,
                                      0, nullptr, 1) == HTTP_STATUS_CONTINUE &&
           cups.cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size())) ==
               HTTP_STATUS_CONTINUE &&
           succeeded(cups.cupsFinishDestDocument(http, dest, info));
}

} // namespace

// Qt's own print system talks to CUPS with no time limit: a print server that is stopped
// rather than gone would hold the window for as long as it stays stopped. So the page is
// drawn into a PDF here and handed over on a connection of its own, within one time limit.
bool printOnDefaultPrinter(const HeldPicture& picture, const QString& width, const QString& height,
                           const QString& jobName) {
    const Clock::time_point deadline = Clock::now() + printTimeLimit;
    // A typo never waits for the server.
    if (!printArea(width, height, pageDpi))
        return false;
    const CupsLibrary* cups = cupsLibrary();
    if (!cups)
        return false;
    const std::unique_ptr<http_t, HttpClose> http(
        cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                           cups->cupsEncryption(), 1, int(secondsLeft(deadline) * 1000), nullptr),
        HttpClose{*cups});
    if (!http)
        return false;
    const Deadline bounded(cups->httpGetFd(http.get()), deadline);
    cups->httpSetTimeout(http.get(), secondsLeft(deadline), nullptr, nullptr);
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
    const auto margins =
        landscapeMarginsMm(uprightMarginsMm(a4), landscapeTurn(*cups, http.get(), dest->name));
    if (!margins)
        return false;
    const int dpi = printerDpi(*cups, http.get(), dest.get(), info.get());

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(pageDpi);
        // The card is placed from the device's own printable area, wherever it starts.
        if (!writer.setPageMargins(*margins, QPageLayout::Millimeter) ||
            !printCard(writer, picture, width, height, dpi))
            return false;
    }
    return submit(*cups, http.get(), dest.get(), info.get(), a4.media, jobName.toUtf8(), pdf);
}
