#include <cstdio>

#include <QGuiApplication>

#include "tests/viewer/printableorigin.h"

// Prints the printable origin ("x y" in millimetres) for scripts that check a printed page.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QPointF origin = printableOriginMm();
    std::printf("%.3f %.3f\n", origin.x(), origin.y());
    return 0;
}
