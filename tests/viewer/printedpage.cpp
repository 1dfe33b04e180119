#include "tests/viewer/printedpage.h"

#include <algorithm>

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace {

// A tenth of a millimetre to a pixel.
constexpr int dpi = 254;
constexpr double mmPerPixel = 25.4 / dpi;

} // namespace

std::optional<PrintedPage> measurePdf(const QString& pdfPath) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                    QStringLiteral("-png"), QStringLiteral("-singlefile"), pdfPath, base});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return std::nullopt;
    const QImage page(base + QStringLiteral(".png"));
    if (page.isNull())
        return std::nullopt;

    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    PrintedPage printed{QSizeF(page.width(), page.height()) * mmPerPixel, QRectF()};
    if (right >= 0)
        printed.inkMm = QRectF(left * mmPerPixel, top * mmPerPixel, (right - left + 1) * mmPerPixel,
                               (bottom - top + 1) * mmPerPixel);
    return printed;
}
