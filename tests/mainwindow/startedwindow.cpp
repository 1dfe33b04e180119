#include "tests/mainwindow/startedwindow.h"

#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

QByteArray settingsBytes(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("Zendolaris.cfg")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

StartedWindow::StartedWindow(const QByteArray& cards)
    : settings(std::filesystem::path(folder.path().toStdU16String()), {}),
      window(settings, folder.path()) {
    const QString cardFile = writeFile(folder.filePath(QStringLiteral("karten.txt")), cards);
    if (settings.storeCardDataPath(cardFile.toStdU16String()) != WriteResult::Done)
        qFatal("cannot store the card data path");
    window.load();
    window.show();
    // Generous: the first window of a test run waits for the X server and fonts to warm up.
    if (!QTest::qWaitForWindowActive(&window, 20000))
        qFatal("the main window did not become active");
}

void press(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        qFatal("no widget has the focus");
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}
