#pragma once

#include <QRect>
#include <QString>

// Twips (1/1440 inch) as device-independent pixels: 15 twips to a pixel at 96 dpi; Qt's high-DPI
// scaling does the rest.
constexpr int twips(int value) {
    return (value + (value >= 0 ? 7 : -7)) / 15;
}

constexpr QRect twipRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// Names a control by its name in the window and puts it at its place.
template <typename Control>
Control* place(Control* control, const char* name, const QRect& geometry) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}
