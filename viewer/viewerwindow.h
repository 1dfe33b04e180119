#pragma once

#include <functional>
#include <string>

#include <QString>

#include "widgets/programwindow.h"

class FileChooser;
class PictureArea;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class SettingsFile;

// What the viewer uses of the rest of the program.
struct ViewerContext {
    // The program's one file chooser, shared with the main window: what one leaves in it is
    // what the other finds.
    FileChooser& chooser;
    // Where the chooser opens while it holds no file name.
    QString pictureFolder;
    SettingsFile& settings;
    // The card number of the last hit, asked afresh at every "laden".
    std::function<std::u16string()> cardNumber;
    // The chooser's parent while the viewer is not yet on screen.
    QWidget* chooserParent;
};

// The card viewer: picks the found card's picture through the shared chooser, shows it
// stretched, prints it, and remembers the last picture in settings record 2. Top-level without
// an owner and deleted when closed. load() runs the opening steps, chooser first, so the
// viewer is shown with its picture already in place.
class ViewerWindow : public ProgramWindow {
    Q_OBJECT

  public:
    explicit ViewerWindow(ViewerContext context);

    // The opening steps, before the viewer is shown. Never fails: a failing settings access
    // changes nothing and the viewer goes on.
    void load();

  signals:
    // "schließen" (or Enter or Esc) closed the viewer; its close box does not raise this.
    void closedByCommand();

  protected:
    // Esc is the close command; the close box is not (it only closes).
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void choosePicture();
    void printPicture();
    void closeViewer();

    ViewerContext m_context;
    // The card whose picture is on show, which names the print job.
    QString m_pictureCard;
    PictureArea* m_pictureArea = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_loadButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QLineEdit* m_widthBox = nullptr;
    QLineEdit* m_heightBox = nullptr;
    // "schließen" writes the chooser's name into record 2.
    bool m_storesAtClose = true;
};
