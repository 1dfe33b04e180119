#pragma once

#include <QDialog>

class QShowEvent;
class QString;
class QWidget;

// A top-level window of the program: a window of its own, not a dialog that the window manager
// would keep over an owner, with a title bar, a close box and the further title bar hints given;
// its layout name, title, the program's icon and window font, kept to those buttons on Wayland too.
// It opens where the window manager puts a new window, unless moved before it is shown: QDialog
// would centre it.
class ProgramWindow : public QDialog {
    Q_OBJECT

  public:
    ProgramWindow(const char* name, const QString& title, Qt::WindowFlags hints,
                  QWidget* parent = nullptr);

    // Hidden, closed too, a window leaves the screen at once (unmapAtOnce).
    void setVisible(bool visible) override;

  protected:
    void showEvent(QShowEvent* event) override;
};
