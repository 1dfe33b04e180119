#pragma once

#include <QDialog>

class FileChooser;
class Form1;
class PictureArea;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class SettingsFile;

// The card viewer: picks the found card's picture through the main window's chooser, shows it
// stretched, prints it, and remembers the last picture in settings record 2. Top-level without
// an owner and deleted when closed. Constructing it runs the opening steps, chooser first, so
// the viewer is shown with its picture already in place.
class Form3 : public QDialog {
    Q_OBJECT

public:
    Form3(Form1& main, SettingsFile& settings);

protected:
    // Esc is the close command; the close box is not (it only closes).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choosePicture();
    void printPicture();
    void closeViewer();

    Form1& m_main;
    FileChooser& m_chooser;
    SettingsFile& m_settings;
    PictureArea* m_image1;
    QPushButton* m_command1;
    QPushButton* m_command2;
    QPushButton* m_command3;
    QLineEdit* m_text1;
    QLineEdit* m_text2;
};
