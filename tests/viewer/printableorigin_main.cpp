#include <cstdio>

#include <QCoreApplication>
#include <QString>

#include "tests/viewer/printableorigin.h"

// Prints the printable origin of the queue named by the argument ("x y" in millimetres) for
// scripts that check a printed page.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const auto origin =
        argc == 2 ? printableOriginMm(QString::fromLocal8Bit(argv[1])) : std::nullopt;
    if (!origin)
        return 1;
    std::printf("%.3f %.3f\n", origin->x(), origin->y());
    return 0;
}
