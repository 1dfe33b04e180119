#include "mainwindow/windowplacement.h"

#include <algorithm>
#include <optional>

namespace {

// From position, the least move that keeps length inside [start, start + room), the start
// first where it is longer.
int inside(int position, int length, int start, int room) {
    return std::max(start, std::min(position, start + room - length));
}

} // namespace

SideBySide besideWindow(const QRect& first, QSize second, const QRect& available) {
    const int alongX = inside(first.left(), second.width(), available.left(), available.width());
    const int alongY = inside(first.top(), second.height(), available.top(), available.height());
    const QPoint sides[] = {
        {first.right() + 1, alongY},
        {alongX, first.bottom() + 1},
        {first.left() - second.width(), alongY},
        {alongX, first.top() - second.height()},
    };
    for (const QPoint& side : sides)
        if (available.contains(QRect(side, second)))
            return {first.topLeft(), side};
    // No side has room: the two as one block, moved by the least that brings it inside.
    const auto block = [&](QSize size, QPoint offset) -> std::optional<SideBySide> {
        if (size.width() > available.width() || size.height() > available.height())
            return std::nullopt;
        const QPoint at(inside(first.left(), size.width(), available.left(), available.width()),
                        inside(first.top(), size.height(), available.top(), available.height()));
        return SideBySide{at, at + offset};
    };
    const int width = std::max(first.width(), second.width());
    const int height = std::max(first.height(), second.height());
    if (const auto across = block({first.width() + second.width(), height}, {first.width(), 0}))
        return *across;
    if (const auto down = block({width, first.height() + second.height()}, {0, first.height()}))
        return *down;
    return {first.topLeft(),
            {inside(sides[0].x(), second.width(), available.left(), available.width()), alongY}};
}
