#pragma once

#include <QLabel>

class QEvent;
class QPalette;
class QPixmap;
class QString;
class QWidget;

// A picture that only decorates, drawn for the widget's palette and drawn anew when that
// changes. Assistive technology does not see it: the widget that holds it leaves it out of its
// accessible children, so that a screen reader never stops at it.
class Decoration : public QLabel {
    Q_OBJECT
  public:
    using Drawing = QPixmap (*)(const QPalette& palette);

    Decoration(Drawing drawing, QWidget* parent);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    Drawing m_drawing;
};

// A label that a screen reader speaks as soon as it comes into view, wherever the focus is.
// Screen readers (Orca) say nothing on changes in a control without the focus, nor on a label
// that appears; a notification that appears they speak. Qt 6.4 sends no announcement of its own
// (its AT-SPI bridge drops QAccessible::Alert events), so the notice has the notification role.
class Notice : public QLabel {
    Q_OBJECT
  public:
    Notice(const QString& text, QWidget* parent);

    // Shows text, coming into view anew so that it is spoken also when it is already on show.
    void announce(const QString& text);
};
