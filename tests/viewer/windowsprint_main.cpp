// Prints a black card through the Windows printing, for windowsprint_test.py:
//   viewer_windows_print QUEUE WIDTH HEIGHT
// makes the printer QUEUE the default, writes where its printable area starts on the landscape
// sheet, as the printer reports it ("origin X Y", millimetres), and prints a black picture
// 20 mm from there, WIDTH by HEIGHT millimetres. Exit code 0 when the print was taken.

#include <cstdio>

#include <QGuiApplication>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <windows.h>

#include "viewer/windowsprinter.h"

namespace {

// PHYSICALOFFSETX and Y of the printer on A4 landscape, in millimetres.
bool printOrigin(const QString& queue) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    mode.dmPaperSize = DMPAPER_A4;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    const HDC dc =
        CreateDCW(L"WINSPOOL", reinterpret_cast<const wchar_t*>(queue.utf16()), nullptr, &mode);
    if (dc == nullptr)
        return false;
    std::printf("origin %.2f %.2f\n",
                GetDeviceCaps(dc, PHYSICALOFFSETX) * 25.4 / GetDeviceCaps(dc, LOGPIXELSX),
                GetDeviceCaps(dc, PHYSICALOFFSETY) * 25.4 / GetDeviceCaps(dc, LOGPIXELSY));
    std::fflush(stdout);
    DeleteDC(dc);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4)
        return 2;
    const QString& queue = arguments[1];
    if (!SetDefaultPrinterW(reinterpret_cast<const wchar_t*>(queue.utf16())) || !printOrigin(queue))
        return 3;
    QImage black(400, 210, QImage::Format_RGB32);
    black.fill(Qt::black);
    const QRectF cardMm(20, 20, arguments[2].toDouble(), arguments[3].toDouble());
    return printOnWindowsPrinter(black, cardMm, QStringLiteral("Karte")) ? 0 : 1;
}
