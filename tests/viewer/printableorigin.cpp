#include "tests/viewer/printableorigin.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

std::optional<LandscapePage> landscapePage(const QString& queue) {
    QFile ppd(qEnvironmentVariable("CUPS_PPD_DIR") + u'/' + queue + QStringLiteral(".ppd"));
    if (!ppd.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromLatin1(ppd.readAll());
    // *ImageableArea A4/A4: "llx lly urx ury", in points from the upright sheet's bottom-left.
    static const QRegularExpression a4(
        QStringLiteral(
            R"re(^\*ImageableArea A4(/[^:]*)?:\s*"([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)")re"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression turn(QStringLiteral(R"(^\*LandscapeOrientation:\s*(\w+))"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = a4.match(text);
    if (!found.hasMatch())
        return std::nullopt;
    constexpr double mmPerPoint = 25.4 / 72;
    const double left = found.captured(2).toDouble() * mmPerPoint;
    const double bottom = found.captured(3).toDouble() * mmPerPoint;
    const double right = 210 - found.captured(4).toDouble() * mmPerPoint;
    const double top = 297 - found.captured(5).toDouble() * mmPerPoint;
    const bool plus90 = turn.match(text).captured(1) == u"Plus90";
    // Plus90: the page's left edge along the sheet's bottom, its top along the sheet's left;
    // Minus90: its left edge along the sheet's top, its top along the sheet's right.
    return LandscapePage{plus90 ? QPointF(bottom, left) : QPointF(top, right), plus90};
}
