// Writes the program's icon into the folder given as the files a desktop looks for:
// reriruzazavariv.svg and reriruzazavariv-SIZE.png at each size given after the folder.

#include <cstdlib>
#include <iostream>

#include <QDir>
#include <QPainter>
#include <QString>
#include <QSvgGenerator>

#include "widgets/artwork.h"

namespace {

int cannotWrite(const QString& file) {
    std::cerr << "iconwriter: cannot write " << qPrintable(file) << '\n';
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: iconwriter FOLDER [SIZE...]\n";
        return EXIT_FAILURE;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Drawn at 256 units, with the line widths and details of the large icons.
    constexpr int svgSize = 256;
    QSvgGenerator svg;
    svg.setFileName(folder.filePath(QStringLiteral("reriruzazavariv.svg")));
    svg.setSize(QSize(svgSize, svgSize));
    svg.setViewBox(QRect(0, 0, svgSize, svgSize));
    svg.setTitle(QStringLiteral("Reriruzazavariv"));
    QPainter painter;
    if (!painter.begin(&svg))
        return cannotWrite(svg.fileName());
    drawProgramIcon(painter, svgSize);
    painter.end();
    for (int i = 2; i < argc; ++i) {
        const QString size = QString::fromLocal8Bit(argv[i]);
        const QString name = QStringLiteral("reriruzazavariv-%1.png").arg(size);
        if (!programIconImage(size.toInt()).save(folder.filePath(name)))
            return cannotWrite(name);
    }
    return EXIT_SUCCESS;
}
