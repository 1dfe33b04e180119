#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDir>

#include "app/commandline.h"
#include "app/fontsetup.h"
#include "app/germanlanguage.h"
#include "app/programstyle.h"
#include "app/viewerfactory.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"
#include "settings/settingsfile.h"
#include "viewer/heldpicture.h"
#include "viewer/viewerwindow.h"

namespace {

// A thread running work, or none where the system gives no thread.
template <class Work> std::jthread startThread(Work work) {
    try {
        return std::jthread(work);
    } catch (const std::system_error&) {
        return {};
    }
}

// The file's path from the root, by its bytes; as given where the current folder has gone.
std::filesystem::path fullPath(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(file, error);
    return file.empty() || error ? file : full.lexically_normal();
}

} // namespace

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
    std::vector<char*> qtArguments;
    for (std::string& argument : command.qtArguments)
        qtArguments.push_back(argument.data());
    int qtArgc = int(qtArguments.size());
    qtArguments.push_back(nullptr);
    // Read while QApplication connects to the display, the fonts are ready when the window is
    // built. Where no thread can be had (a process limit), this thread does that work itself.
    std::jthread fontConfiguration = startThread(readFontConfiguration);
    QApplication app(qtArgc, qtArguments.data());
    if (fontConfiguration.joinable())
        fontConfiguration.join();
    else
        readFontConfiguration();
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
    const std::filesystem::path cardDataFile = fullPath(command.cardDataFile);
    // The card data loads while the window is built; the window takes it before it is shown.
    std::future<StartupData> startup;
    try {
        startup = std::async(std::launch::async, readStartup, std::ref(settings), cardDataFile);
    } catch (const std::system_error&) {
        // read below, once the window is built
    }
    // SAMPLE_FOLDER is absolute for a copy in the build tree, else relative to the program.
    const QString sampleFolder = QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(SAMPLE_FOLDER)));
    MainWindow mainWindow(settings, sampleFolder);
    mainWindow.setViewerFactory([&] { return newViewer(mainWindow, settings); });
    mainWindow.load(startup.valid() ? startup.get() : readStartup(settings, cardDataFile));
    mainWindow.show();
    return app.exec();
}
