#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include <QApplication>
#include <QDir>

#include <fontconfig/fontconfig.h>

#include "app/germanlanguage.h"
#include "app/programstyle.h"
#include "app/viewerfactory.h"
#include "mainwindow/mainwindow.h"
#include "settings/settingsfile.h"
#include "viewer/viewerwindow.h"

int main(int argc, char* argv[]) {
    // Fontconfig reads its configuration and font caches at the first text of any window, some
    // 5 ms; read while QApplication connects to the display, it is ready when the window is built.
    std::jthread fontConfiguration(FcInit);
    QApplication app(argc, argv);
    fontConfiguration.join();
    QApplication::setStyle(new ProgramStyle);
    useGerman(app);

    // The settings live beside the program file, so a copy elsewhere keeps its own; an
    // installed copy keeps them in the user's folder, never below its prefix, even for root.
    const std::filesystem::path programFolder(
        QCoreApplication::applicationDirPath().toStdU16String());
    const std::filesystem::path settingsFolder = USER_SETTINGS ? userConfigFolder() : programFolder;
    SettingsFile settings(settingsFolder, userConfigFolder());

    // The card data loads while the window is built; the window takes it before it is shown.
    std::future<StartupData> startup =
        std::async(std::launch::async, readStartup, std::ref(settings));
    MainWindow mainWindow(settings, QDir::currentPath());
    mainWindow.setViewerFactory([&] { return newViewer(mainWindow, settings); });
    mainWindow.load(startup.get());
    mainWindow.show();
    return app.exec();
}
