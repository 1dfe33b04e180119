#include "tests/viewer/printableorigin.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

std::optional<QPointF> printableOriginMm(const QString& queue) {
    QFile ppd(qEnvironmentVariable("CUPS_PPD_DIR") + u'/' + queue + QStringLiteral(".ppd"));
    if (!ppd.open(QIODevice::ReadOnly))
        return std::nullopt;
    // *ImageableArea A4/A4: "llx lly urx ury", in points from the portrait sheet's bottom-left.
    static const QRegularExpression a4(
        QStringLiteral(R"(^\*ImageableArea A4(/[^:]*)?:\s*"([\d.]+)\s+([\d.]+)\s)"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = a4.match(QString::fromLatin1(ppd.readAll()));
    if (!found.hasMatch())
        return std::nullopt;
    constexpr double mmPerPoint = 25.4 / 72;
    // A landscape page lies on the sheet with its top-left corner at the sheet's bottom-left
    // (cups-pdf's turned pages show it), so its left margin is the sheet's bottom one.
    return QPointF(found.captured(3).toDouble(), found.captured(2).toDouble()) * mmPerPoint;
}
