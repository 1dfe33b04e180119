#include <cstring>
#include <filesystem>

#include <link.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include "app/programstyle.h"
#include "mainwindow/mainwindow.h"
#include "settings/settingsfile.h"

namespace {

bool imagePluginLoaded() {
    const auto isImagePlugin = [](dl_phdr_info* info, size_t, void*) {
        return int(std::strstr(info->dlpi_name, "/imageformats/") != nullptr);
    };
    return dl_iterate_phdr(isImagePlugin, nullptr) != 0;
}

} // namespace

class ProgramStyleTest : public QObject {
    Q_OBJECT
  private slots:
    void mainWindowLoadsNoImagePlugin();
};

// Alone in its process, so that nothing before it has read a picture.
void ProgramStyleTest::mainWindowLoadsNoImagePlugin() {
    QApplication::setStyle(new ProgramStyle);
    QTemporaryDir folder;
    SettingsFile settings(std::filesystem::path(folder.path().toStdU16String()), {});
    MainWindow window(settings, folder.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!imagePluginLoaded());

    // What the viewer does with a card picture loads them, and the check sees it.
    const QString picture = folder.filePath(QStringLiteral("karte.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QVERIFY(image.save(picture));
    QVERIFY(!QImageReader(picture).read().isNull());
    QVERIFY(imagePluginLoaded());
}

QTEST_MAIN(ProgramStyleTest)
#include "programstyle_test.moc"
