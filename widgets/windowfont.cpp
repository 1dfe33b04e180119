#include "widgets/windowfont.h"

QFont windowFont() {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPointSize(8);
    return font;
}
