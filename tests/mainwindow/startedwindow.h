#pragma once

#include <filesystem>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include "mainwindow/mainwindow.h"
#include "settings/settingsfile.h"

// The example card data: "ECC 85" at offsets 5 and 34.
inline const QByteArray exampleCards =
    "1001 ECC 85 / EF 80\r\n1002 EL 84 / ECC 85\r\n1003 PL 504\r\n";

std::filesystem::path fsPath(const QString& path);
// The bytes of the settings file in folder; empty when there is none.
QByteArray settingsBytes(const QString& folder);

// Writes bytes to path, making its folders; returns path.
QString writeFile(const QString& path, const QByteArray& bytes);

// A program folder of its own whose settings remember karten.txt there, and the main window
// started on it: loaded, shown and active, as the program starts it.
class StartedWindow {
  public:
    explicit StartedWindow(const QByteArray& cards = exampleCards);

    template <typename Widget> Widget* control(const char* name) {
        return window.findChild<Widget*>(QString::fromUtf8(name));
    }

    QTemporaryDir folder;
    SettingsFile settings;
    MainWindow window;
};

// Sends a key to the widget that has the focus, as the keyboard does.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
