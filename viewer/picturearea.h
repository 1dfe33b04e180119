#pragma once

#include <QFrame>
#include <QImage>

class QPaintEvent;

// Holds a picture at its own full size and shows it stretched over the whole area inside a
// single-line border, whatever its proportions; empty, it shows the window background.
class PictureArea : public QFrame {
    Q_OBJECT

  public:
    explicit PictureArea(QWidget* parent = nullptr);

    const QImage& picture() const { return m_picture; }
    void setPicture(QImage picture);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_picture;
};
