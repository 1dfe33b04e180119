#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/commandline.h"
#include "app/fontsetup.h"
#include "app/germanlanguage.h"
#include "app/programstyle.h"
#include "app/viewerfactory.h"
#include "mainwindow/mainwindow.h"
#include "settings/settingsfile.h"
#include "viewer/heldpicture.h"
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
    // Read while QApplication connects to the display, the fonts are ready when the window is
    // built.
    std::jthread fontConfiguration(readFontConfiguration);
    QApplication app(qtArgc, command.qtArguments.data());
    fontConfiguration.join();
    addProgramFonts();
    QApplication::setStyle(new ProgramStyle);
    useGerman(app);
    limitPictureMemory();

    // The settings live beside the program file, so a copy elsewhere keeps its own; an
    // installed copy keeps them in the user's folder, never below its prefix, even for root.
    const std::filesystem::path programFolder(
        QCoreApplication::applicationDirPath().toStdU16String());
    const std::filesystem::path userFolder = userConfigFolder();
    SettingsFile settings(USER_SETTINGS ? userFolder : programFolder, userFolder);

    // Remembered with its full path, as the file chooser gives it.
    const QString cardDataFile =
        command.cardDataFile.empty()
            ? QString()
            : QFileInfo(QFile::decodeName(command.cardDataFile.c_str())).absoluteFilePath();
    // The card data loads while the window is built; the window takes it before it is shown.
    std::future<StartupData> startup =
        std::async(std::launch::async, readStartup, std::ref(settings), cardDataFile);
    // SAMPLE_FOLDER is absolute for a copy in the build tree, else relative to the program.
    const QString sampleFolder = QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(SAMPLE_FOLDER)));
    MainWindow mainWindow(settings, sampleFolder);
    mainWindow.setViewerFactory([&] { return newViewer(mainWindow, settings); });
    mainWindow.load(startup.get());
    mainWindow.show();
    return app.exec();
}
