#pragma once

#include <QRectF>

class QImage;
class QString;

// Prints image on the system's default printer through GDI, on one A4 landscape page, stretched
// over cardMm: millimetres from the top-left corner of the printable area as the printer reports
// it, which is where GDI puts its origin. The page goes to the spooler at once, in a job named
// jobName. False on any failure: an empty image, a card that covers no whole device unit or
// whose far edge lies beyond the 32 bits that GDI counts units in, no default printer, a printer
// that will not take A4 landscape, or one that refuses the page.
bool printOnWindowsPrinter(const QImage& image, const QRectF& cardMm, const QString& jobName);
