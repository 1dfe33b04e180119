#include "app/viewerfactory.h"

#include "mainwindow/mainwindow.h"
#include "viewer/viewerwindow.h"

ViewerWindow* newViewer(MainWindow& main, SettingsFile& settings) {
    auto* viewer = new ViewerWindow({main.fileChooser(), main.pictureStartFolder(), settings,
                                     [&main] { return main.cardNumber(); }, &main});
    QObject::connect(viewer, &ViewerWindow::closedByCommand, &main,
                     &MainWindow::giveDefaultToSearch);
    viewer->load();
    return viewer;
}
