#pragma once

#include <QPointF>

// Where the default printer's coordinates start on A4 landscape, in millimetres from the
// paper's top-left corner, as Qt's print system reports it.
QPointF printableOriginMm();
