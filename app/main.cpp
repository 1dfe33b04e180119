#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/commandline.h"
#include "app/germanlanguage.h"
#include "app/viewerfactory.h"
#include "mainwindow/mainwindow.h"
#include "settings/settingsfile.h"
#include "viewer/viewerwindow.h"

int main(int argc, char* argv[]) {
    CommandLine command = parseCommandLine(argc, argv);
    switch (command.request) {
    case CommandLine::Request::Help:
        std::cout << helpText();
        return 0;
    case CommandLine::Request::Version:
        std::cout << versionText();
        return 0;
    case CommandLine::Request::Misuse:
        std::cerr << "reriruzazavariv: " << command.error << "\n\n" << helpText();
        return 2;
    case CommandLine::Request::Start:
        break;
    }
    int qtArgc = int(command.qtArguments.size());
    command.qtArguments.push_back(nullptr);
    QApplication app(qtArgc, command.qtArguments.data());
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
    // Remembered with its full path, as the file chooser gives it.
    mainWindow.load(
        command.cardDataFile.empty()
            ? QString()
            : QFileInfo(QFile::decodeName(command.cardDataFile.c_str())).absoluteFilePath());
    mainWindow.show();
    return app.exec();
}
