#include "viewer/picturearea.h"

#include <QPainter>

PictureArea::PictureArea(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

bool PictureArea::setPicture(HeldPicture picture) {
    // The area is of fixed size; its pixels on screen are what the decode has to fill.
    QImage shown = picture.decoded(QSizeF(contentsRect().size()) * devicePixelRatioF());
    if (shown.isNull())
        return false;
    m_picture = std::move(picture);
    m_shown = std::move(shown);
    update();
    return true;
}

void PictureArea::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_shown.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(contentsRect(), m_shown);
}
