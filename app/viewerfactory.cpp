#include "app/viewerfactory.h"

#include <utility>

#include "mainwindow/form1.h"
#include "viewer/form3.h"

Form3* newViewer(Form1& main, SettingsFile& settings, std::filesystem::path settingsFolder) {
    auto* viewer = new Form3({main.fileChooser(), settings, std::move(settingsFolder),
                              [&main] { return main.cardNumber(); }, &main});
    QObject::connect(viewer, &Form3::closedByCommand, &main, &Form1::giveDefaultToSearch);
    viewer->load();
    return viewer;
}
