#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include "mainwindow/mainwindow.h"
#include "settings/settingsfile.h"

class ViewerWindow;

// A main window over settings in a folder of its own, with the shared chooser answering from a
// list instead of waiting for a user, and card data loaded, by default "123 ECC 85".
class ViewerSession {
    QTemporaryDir m_dir;

  public:
    const QString cardData;
    SettingsFile settings;
    MainWindow main;

    // What the chooser showed at one opening.
    struct Opening {
        QString filter;
        QString presetFile;
        QString folder;
        bool viewerVisible = false;
    };

    explicit ViewerSession(const QByteArray& cards = "77 EL 34\r\n123 ECC 85\r\n");
    // Destroys the viewers that are still open: they use the main window.
    ~ViewerSession();

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A card-like picture of size, written to name in the format its suffix names.
    QString writePicture(const QString& name, QSize size) const;
    // Searches for "ECC 85" with the continue option ticked or not: cardNumber is "123" by default.
    void findCard(bool continueSearch = true);

    // The chooser answers the next openings with these paths; nullopt is a cancel.
    void answer(QList<std::optional<QString>> answers) { m_answers += answers; }
    const QList<Opening>& openings() const { return m_openings; }

    // A viewer as "Anzeigen >>" opens it, shown and active; null when it does not get active.
    QPointer<ViewerWindow> openViewer() { return openViewer(settings); }
    QPointer<ViewerWindow> openViewer(SettingsFile& viewerSettings);

    std::u16string record2() { return settings.readLastPicture().value_or(u"(unreadable)"); }
    FileChooser& chooser() { return main.fileChooser(); }
    bool isDefault(const char* mainButton) const;

  private:
    QList<std::optional<QString>> m_answers;
    QList<Opening> m_openings;
    QList<QPointer<ViewerWindow>> m_viewers;
};

// Runs action and tells the message box that it showed as "title|text|icon|buttons", after
// closing the box; empty when none showed.
QString messageShownBy(const std::function<void()>& action);
