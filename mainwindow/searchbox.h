#pragma once

#include <QLineEdit>

class QEvent;
class QFocusEvent;
class QMouseEvent;
class QWidget;

// The search box: a line edit that reports a mouse click and the focus coming in from another
// control of its window, and keeps its selection on show when the focus goes elsewhere.
class SearchBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit SearchBox(QWidget* parent = nullptr);

  signals:
    void clicked();
    // Not raised when only the window is activated again or a menu or modal dialog closes: the
    // focus stayed in the box then.
    void focusEntered();

  protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // The kept selection looks the same whether or not the window is active.
    void keepSelectionLook();

    // The box is its window's focus widget, also while the window itself is inactive.
    bool m_holdsFocus = false;
};
