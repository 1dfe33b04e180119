#pragma once

#include <optional>

#include <QPointF>

class QString;

// How the print queue lays an A4 landscape page on the upright sheet, by the PPD that it uses
// (the PPDs of the server that with-cups runs): where the printable area starts on the page, in
// millimetres from the page's top-left corner, by the PPD's ImageableArea, and which way the
// page is turned, by its LandscapeOrientation (CUPS turns it clockwise, Minus90, where the PPD
// says nothing).
struct LandscapePage {
    QPointF printableOriginMm;
    bool plus90 = false; // counter-clockwise: the page's top-left corner at the sheet's bottom-left
};

// Nothing without a PPD or an A4 entry in it.
std::optional<LandscapePage> landscapePage(const QString& queue);
