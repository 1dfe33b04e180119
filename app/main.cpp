#include <filesystem>

#include <QApplication>
#include <QDir>

#include "app/germanlanguage.h"
#include "app/viewerfactory.h"
#include "mainwindow/mainwindow.h"
#include "settings/settingsfile.h"
#include "viewer/viewerwindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    useGerman(app);

    // The settings live beside the program file, so a copy elsewhere keeps its own; an
    // installed copy keeps them in the user's folder, never below its prefix, even for root.
    const std::filesystem::path programFolder(
        QCoreApplication::applicationDirPath().toStdU16String());
    const std::filesystem::path settingsFolder = USER_SETTINGS ? userConfigFolder() : programFolder;
    SettingsFile settings(settingsFolder, userConfigFolder());

    // SAMPLE_FOLDER is absolute for a copy in the build tree, else relative to the program.
    const QString sampleFolder = QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(SAMPLE_FOLDER)));
    MainWindow mainWindow(settings, sampleFolder);
    mainWindow.setViewerFactory([&] { return newViewer(mainWindow, settings); });
    mainWindow.load();
    mainWindow.show();
    return app.exec();
}
