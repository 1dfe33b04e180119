#pragma once

#include <optional>

#include <QPointF>

class QString;

// Where the printable area of the print queue starts on an A4 landscape page, in millimetres
// from the paper's top-left corner, as the ImageableArea of the PPD that the queue uses gives
// it (the PPDs of the server that with-cups runs). Nothing without a PPD or an A4 entry in it.
std::optional<QPointF> printableOriginMm(const QString& queue);
