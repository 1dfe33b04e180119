#include <cstdio>

#include <QCoreApplication>
#include <QString>

#include "tests/viewer/printableorigin.h"

// Prints the printable origin of the queue named by the argument ("x y" in millimetres) for
// scripts that check a printed page.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const auto page = argc == 2 ? landscapePage(QString::fromLocal8Bit(argv[1])) : std::nullopt;
    if (!page)
        return 1;
    std::printf("%.3f %.3f\n", page->printableOriginMm.x(), page->printableOriginMm.y());
    return 0;
}
