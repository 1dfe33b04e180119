#pragma once

#include <QFrame>
#include <QImage>

#include "viewer/heldpicture.h"

class QPaintEvent;

// Holds a picture as its file held it and shows it stretched over the whole area inside a
// single-line border, whatever its proportions, decoded at the size the area needs on screen;
// empty, it shows the window background.
class PictureArea : public QFrame {
    Q_OBJECT

  public:
    explicit PictureArea(QWidget* parent = nullptr);

    const HeldPicture& picture() const { return m_picture; }
    const QImage& shown() const { return m_shown; }
    // False, with the picture on show kept, when picture cannot be decoded.
    bool setPicture(HeldPicture picture);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    HeldPicture m_picture;
    QImage m_shown;
};
