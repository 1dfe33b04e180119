#include "widgets/artwork.h"

#include <algorithm>

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QRectF>

namespace {

struct TubeColours {
    QColor glass;
    QColor outline;
    QColor anode;
    QColor glow;
    QColor base;
    // A light rim around the whole tube, for an icon that may stand on a dark panel.
    QColor rim = Qt::transparent;
};

// A colour of the pictures as drawn on palette: as it stands on a light palette; on a dark one,
// whose text is lighter than its window, with its hue and saturation and the opposite lightness,
// so that the window's text stands out from the pictures as it does on a light palette.
QColor shaded(QColor colour, const QPalette& palette) {
    if (palette.color(QPalette::Window).lightness() >=
        palette.color(QPalette::WindowText).lightness())
        return colour;
    float hue, saturation, lightness, alpha;
    colour.getHslF(&hue, &saturation, &lightness, &alpha);
    return QColor::fromHslF(hue, saturation, 1 - lightness, alpha);
}

TubeColours shaded(const TubeColours& colours, const QPalette& palette) {
    return {shaded(colours.glass, palette), shaded(colours.outline, palette),
            shaded(colours.anode, palette), shaded(colours.glow, palette),
            shaded(colours.base, palette),  shaded(colours.rim, palette)};
}

// A tube standing in box: glass bulb with a domed top, anode plate, grid, glowing cathode,
// base and pins. Line widths follow the size, so it reads at 16 pixels as at 200.
void drawTube(QPainter& painter, const QRectF& box, const TubeColours& colours) {
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal line = std::max<qreal>(1.0, w / 18.0);
    painter.save();
    painter.translate(box.topLeft());
    // Icons stay in a few flat colours; only the large pictures are smoothed.
    painter.setRenderHint(QPainter::Antialiasing, w > 40);

    const QRectF bulb(w * 0.18, h * 0.02, w * 0.64, h * 0.72);
    QPainterPath glass;
    glass.moveTo(bulb.left(), bulb.bottom());
    glass.lineTo(bulb.left(), bulb.top() + bulb.width() / 2);
    glass.arcTo(QRectF(bulb.left(), bulb.top(), bulb.width(), bulb.width()), 180, -180);
    glass.lineTo(bulb.right(), bulb.bottom());
    glass.closeSubpath();
    const QRectF base(w * 0.14, h * 0.74, w * 0.72, h * 0.14);
    const auto drawPins = [&] {
        for (qreal x : {0.3, 0.5, 0.7})
            painter.drawLine(QPointF(w * x, base.bottom()), QPointF(w * x, h * 0.98));
    };
    if (colours.rim.alpha() > 0) {
        // Drawn below the outline and wider, so that a rim of it stays outside.
        painter.setPen(QPen(colours.rim, line * 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(colours.rim);
        painter.drawPath(glass);
        painter.drawRoundedRect(base, line, line);
        drawPins();
    }
    painter.setPen(QPen(colours.outline, line));
    painter.setBrush(colours.glass);
    painter.drawPath(glass);

    const QRectF anode(w * 0.32, h * 0.28, w * 0.36, h * 0.34);
    painter.setPen(QPen(colours.outline, line * 0.6));
    painter.setBrush(colours.anode);
    painter.drawRect(anode);
    painter.setPen(QPen(colours.glow, line * 1.2));
    painter.drawLine(QPointF(w * 0.5, anode.top() + line), QPointF(w * 0.5, anode.bottom() - line));
    if (w > 24) {
        painter.setPen(QPen(colours.outline, line * 0.4, Qt::DotLine));
        for (qreal x : {0.42, 0.58})
            painter.drawLine(QPointF(w * x, anode.top() + line),
                             QPointF(w * x, anode.bottom() - line));
    }

    painter.setPen(QPen(colours.outline, line * 0.8));
    painter.setBrush(colours.base);
    painter.drawRoundedRect(base, line, line);
    painter.setPen(QPen(colours.outline, line));
    drawPins();
    painter.restore();
}

} // namespace

void drawProgramIcon(QPainter& painter, int size) {
    drawTube(painter, QRectF(0, 0, size, size),
             {QColor(0xc0, 0xe0, 0xff), Qt::black, QColor(0x80, 0x80, 0x80),
              QColor(0xff, 0x80, 0x00), QColor(0x40, 0x20, 0x00), QColor(0xf0, 0xf0, 0xf0)});
}

QImage programIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawProgramIcon(painter, size);
    return image;
}

QIcon programIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(programIconImage(16)));
    icon.addPixmap(QPixmap::fromImage(programIconImage(32)));
    return icon;
}

QPixmap tubeDecoration(const QPalette& palette) {
    QImage image(160, 209, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawTube(painter, QRectF(8, 4, 144, 200),
             shaded({QColor(0xe6, 0xf0, 0xfa), QColor(0xb4, 0xc3, 0xd2), QColor(0xdc, 0xdc, 0xe1),
                     QColor(0xff, 0xc8, 0x96), QColor(0xd2, 0xc8, 0xbe)},
                    palette));
    return QPixmap::fromImage(image);
}

QPixmap aboutBackground(const QPalette& palette) {
    QImage image(650, 344, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient card(0, 0, 0, 344);
    card.setColorAt(0, shaded(QColor(0xfb, 0xf4, 0xe2), palette));
    card.setColorAt(1, shaded(QColor(0xee, 0xe0, 0xc0), palette));
    painter.fillRect(image.rect(), card);
    painter.setPen(QPen(shaded(QColor(0xd8, 0x9c, 0x9c), palette), 2));
    painter.drawLine(0, 52, 650, 52);
    painter.setPen(QPen(shaded(QColor(0xb8, 0xcc, 0xe0), palette), 1));
    for (int y = 84; y < 344; y += 32)
        painter.drawLine(0, y, 650, y);
    drawTube(painter, QRectF(515, 24, 110, 200),
             shaded({QColor(0xdc, 0xea, 0xf6), QColor(0x70, 0x80, 0x90), QColor(0xb0, 0xb0, 0xb8),
                     QColor(0xff, 0x90, 0x30), QColor(0x60, 0x48, 0x30)},
                    palette));
    return QPixmap::fromImage(image);
}
