#include "viewer/windowsprinter.h"

#include <cmath>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include <windows.h>

namespace {

constexpr double mmPerInch = 25.4;
// GDI counts device units in 32 bits.
constexpr double unitLimit = 2147483648.0; // 2^31

std::wstring defaultPrinterName() {
    DWORD length = 0;
    GetDefaultPrinterW(nullptr, &length);
    std::wstring name(length, L'\0');
    if (length == 0 || !GetDefaultPrinterW(name.data(), &length))
        return {};
    name.resize(length - 1); // without the terminating zero
    return name;
}

// The printer's own settings with A4 landscape asked for, as its driver takes them; empty when
// it cannot be asked or keeps another paper or orientation.
std::vector<char> a4LandscapeSettings(std::wstring& printer) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(printer.data(), &handle, nullptr))
        return {};
    std::vector<char> settings;
    const LONG size = DocumentPropertiesW(nullptr, handle, printer.data(), nullptr, nullptr, 0);
    if (size > 0) {
        settings.resize(std::size_t(size));
        auto* mode = reinterpret_cast<DEVMODEW*>(settings.data());
        bool taken = DocumentPropertiesW(nullptr, handle, printer.data(), mode, nullptr,
                                         DM_OUT_BUFFER) == IDOK;
        mode->dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
        mode->dmPaperSize = DMPAPER_A4;
        mode->dmOrientation = DMORIENT_LANDSCAPE;
        // The driver merges what is asked for into its settings, and may refuse part of it.
        taken = taken && DocumentPropertiesW(nullptr, handle, printer.data(), mode, mode,
                                             DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK;
        if (!taken || mode->dmPaperSize != DMPAPER_A4 || mode->dmOrientation != DMORIENT_LANDSCAPE)
            settings.clear();
    }
    ClosePrinter(handle);
    return settings;
}

// Draws image over the rectangle of device units on the page that dc has started.
bool drawImage(HDC dc, const QImage& image, int left, int top, int width, int height) {
    // 32 bits a pixel, blue first, row after row from the top: a bitmap that Windows reads as
    // it is, with no row padding.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width();
    info.bmiHeader.biHeight = -pixels.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    return StretchDIBits(dc, left, top, width, height, 0, 0, pixels.width(), pixels.height(),
                         pixels.constBits(), &info, DIB_RGB_COLORS, SRCCOPY) > 0;
}

} // namespace

bool printOnWindowsPrinter(const QImage& image, const QRectF& cardMm, const QString& jobName) {
    std::wstring printer = defaultPrinterName();
    if (image.isNull() || printer.empty())
        return false;
    std::vector<char> settings = a4LandscapeSettings(printer);
    if (settings.empty())
        return false;
    const HDC dc = CreateDCW(L"WINSPOOL", printer.c_str(), nullptr,
                             reinterpret_cast<const DEVMODEW*>(settings.data()));
    if (dc == nullptr)
        return false;
    const double dotsPerMmX = GetDeviceCaps(dc, LOGPIXELSX) / mmPerInch;
    const double dotsPerMmY = GetDeviceCaps(dc, LOGPIXELSY) / mmPerInch;
    // A place beyond what a unit can count comes out as no unit, and the card as no size.
    auto units = [](double mm, double dotsPerMm) {
        const double dots = std::round(mm * dotsPerMm);
        return dots < unitLimit ? int(dots) : -1;
    };
    const int left = units(cardMm.left(), dotsPerMmX), top = units(cardMm.top(), dotsPerMmY);
    const int width = units(cardMm.right(), dotsPerMmX) - left;
    const int height = units(cardMm.bottom(), dotsPerMmY) - top;

    const std::wstring name = jobName.toStdWString();
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = name.c_str();
    bool printed = width > 0 && height > 0 && StartDocW(dc, &document) > 0;
    if (printed) {
        printed =
            StartPage(dc) > 0 && drawImage(dc, image, left, top, width, height) && EndPage(dc) > 0;
        // A document that failed part way is taken back, so that no half page comes out.
        printed = printed ? EndDoc(dc) > 0 : (AbortDoc(dc), false);
    }
    DeleteDC(dc);
    return printed;
}
