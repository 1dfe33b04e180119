#pragma once

#include <optional>

#include <QRectF>
#include <QSizeF>

class QString;

// The first page of a PDF as it comes out, rendered with pdftoppm: the paper and the box of
// everything dark on it, in millimetres from the paper's top-left corner.
struct PrintedPage {
    QSizeF paperMm;
    QRectF inkMm;
};

std::optional<PrintedPage> measurePdf(const QString& pdfPath);
