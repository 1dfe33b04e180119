#include "app/viewerfactory.h"

#include <utility>

#include "mainwindow/mainwindow.h"
#include "viewer/viewerwindow.h"

ViewerWindow* newViewer(MainWindow& main, SettingsFile& settings,
                        std::filesystem::path settingsFolder) {
    auto* viewer = new ViewerWindow({main.fileChooser(), settings, std::move(settingsFolder),
                                     [&main] { return main.cardNumber(); }, &main});
    QObject::connect(viewer, &ViewerWindow::closedByCommand, &main,
                     &MainWindow::giveDefaultToSearch);
    viewer->load();
    return viewer;
}
