#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where two windows go that stand side by side: the first where it is, the second beside it
// (to its right, else below, to its left or above it), whichever side the available area has
// room on first, slid along that side to stay inside the area. Where no side has room, the first
// moves by the least that gives the second room on its right, else below it; where the two do
// not fit side by side at all, the second is kept inside the area as far as its size allows.
// Frames and positions are in screen coordinates.
struct SideBySide {
    QPoint first;
    QPoint second;
};
SideBySide besideWindow(const QRect& first, QSize second, const QRect& available);
