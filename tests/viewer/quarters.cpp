#include "tests/viewer/quarters.h"

#include <cstdlib>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>

namespace {

QString colourName(QRgb colour) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

QString rectangle(int left, int top, int right, int bottom) {
    return QStringLiteral("rectangle %1,%2 %3,%4").arg(left).arg(top).arg(right).arg(bottom);
}

} // namespace

QStringList drawQuarters(QSize size, const Quarters& colours) {
    const int w = size.width(), h = size.height();
    return {QStringLiteral("-size"),
            QStringLiteral("%1x%2").arg(w).arg(h),
            QStringLiteral("xc:") + colourName(colours[3]),
            QStringLiteral("-fill"),
            colourName(colours[0]),
            QStringLiteral("-draw"),
            rectangle(0, 0, w / 2 - 1, h / 2 - 1),
            QStringLiteral("-fill"),
            colourName(colours[1]),
            QStringLiteral("-draw"),
            rectangle(w / 2, 0, w - 1, h / 2 - 1),
            QStringLiteral("-fill"),
            colourName(colours[2]),
            QStringLiteral("-draw"),
            rectangle(0, h / 2, w / 2 - 1, h - 1)};
}

bool runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(program, arguments);
    return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

Quarters quarterColours(const QImage& picture, const QRect& area) {
    const int x = area.left(), y = area.top(), w = area.width(), h = area.height();
    return {picture.pixel(x + w / 4, y + h / 4), picture.pixel(x + w * 3 / 4, y + h / 4),
            picture.pixel(x + w / 4, y + h * 3 / 4), picture.pixel(x + w * 3 / 4, y + h * 3 / 4)};
}

bool near(const Quarters& seen, const Quarters& expected, int tolerance) {
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (std::abs(qRed(seen[i]) - qRed(expected[i])) > tolerance ||
            std::abs(qGreen(seen[i]) - qGreen(expected[i])) > tolerance ||
            std::abs(qBlue(seen[i]) - qBlue(expected[i])) > tolerance)
            return false;
    return true;
}

QString describe(const Quarters& colours) {
    QStringList names;
    for (QRgb colour : colours)
        names << QStringLiteral("(%1,%2,%3)")
                     .arg(qRed(colour))
                     .arg(qGreen(colour))
                     .arg(qBlue(colour));
    return names.join(u' ');
}
