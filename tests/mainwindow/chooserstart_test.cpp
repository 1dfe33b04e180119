#include <filesystem>

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/viewerfactory.h"
#include "mainwindow/mainwindow.h"
#include "settings/settingsfile.h"
#include "tests/mainwindow/shownfiledialog.h"
#include "tests/mainwindow/startedwindow.h"
#include "viewer/viewerwindow.h"

namespace {

// What the real dialog showed when it came on screen.
struct Seen {
    QString title;
    QString folder;
    QString preset;
};

// Waits for the next file dialog on screen, notes what it shows, and answers it: confirms pick,
// or cancels when pick is empty.
class NextDialog {
  public:
    explicit NextDialog(QString pick = {}) {
        QObject::connect(&m_poll, &QTimer::timeout, [this, pick] {
            QFileDialog* dialog = visibleFileDialog();
            if (!dialog)
                return;
            m_poll.stop();
            seen = {dialog->windowTitle(), dialog->directory().absolutePath(),
                    dialog->selectedFiles().value(0)};
            if (pick.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pick);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        m_poll.start(20);
    }

    Seen seen;

  private:
    QTimer m_poll;
};

} // namespace

class ChooserStartTest : public QObject {
    Q_OBJECT
  private slots:
    void cardDataChooserOpensWhereTheCardsAre_data();
    void cardDataChooserOpensWhereTheCardsAre();
    void titleFollowsTheCommandThatOpensIt();
};

void ChooserStartTest::cardDataChooserOpensWhereTheCardsAre_data() {
    QTest::addColumn<QString>("remembered"); // below the work folder; empty for none
    QTest::addColumn<bool>("samplesInstalled");
    QTest::addColumn<QString>("expected"); // "samples", "home" or a folder below the work folder
    QTest::newRow("first start: the sample catalogue") << "" << true << "samples";
    QTest::newRow("first start, no samples: home") << "" << false << "home";
    QTest::newRow("remembered file gone: its folder") << "Alt/karten.txt" << true << "Alt";
    QTest::newRow("its folder gone too: the samples") << "Weg/karten.txt" << true << "samples";
    QTest::newRow("its folder gone, no samples: home") << "Weg/karten.txt" << false << "home";
}

// Started from another folder, so that the current folder is never the answer by chance.
void ChooserStartTest::cardDataChooserOpensWhereTheCardsAre() {
    QFETCH(QString, remembered);
    QFETCH(bool, samplesInstalled);
    QFETCH(QString, expected);
    QTemporaryDir work;
    QTemporaryDir home;
    const QDir folder(work.path());
    QVERIFY(folder.mkpath("Programm") && folder.mkpath("Alt") && folder.mkpath("anderswo"));
    if (samplesInstalled)
        writeFile(folder.filePath("beispiele/karten.txt"), exampleCards);
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldCurrent = QDir::currentPath();
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        QDir::setCurrent(oldCurrent);
    });
    qputenv("HOME", QFile::encodeName(home.path()));
    QVERIFY(QDir::setCurrent(folder.filePath("anderswo")));

    SettingsFile settings(fsPath(folder.filePath("Programm")), {});
    if (!remembered.isEmpty())
        QCOMPARE(settings.storeCardDataPath(folder.filePath(remembered).toStdU16String()),
                 WriteResult::Done);
    MainWindow window(settings, folder.filePath("beispiele"));
    NextDialog dialog;
    window.load();

    QCOMPARE(dialog.seen.title, QString("Kartendatei öffnen"));
    const QString expectedFolder = expected == "samples" ? folder.filePath("beispiele")
                                   : expected == "home"  ? home.path()
                                                         : folder.filePath(expected);
    QCOMPARE(dialog.seen.folder, expectedFolder);
}

// One chooser: the file name chosen for card data is what the viewer's chooser proposes, and
// back; only the title changes with the command.
void ChooserStartTest::titleFollowsTheCommandThatOpensIt() {
    QTemporaryDir folder;
    const QString cardFile = writeFile(folder.filePath("beispiele/karten.txt"), exampleCards);
    SettingsFile settings(fsPath(folder.path()), {});
    MainWindow window(settings, folder.filePath("beispiele"));
    {
        NextDialog firstStart(cardFile);
        window.load();
        QCOMPARE(firstStart.seen.title, QString("Kartendatei öffnen"));
    }
    QCOMPARE(window.fileChooser().fileName(), cardFile);
    {
        NextDialog picture;
        ViewerWindow* viewer = newViewer(window, settings);
        delete viewer;
        QCOMPARE(picture.seen.title, QString("Kartenbild öffnen"));
        QCOMPARE(picture.seen.preset, cardFile);
    }
    NextDialog cardData;
    window.findChild<QAction*>("menü_laden")->trigger();
    QCOMPARE(cardData.seen.title, QString("Kartendatei öffnen"));
    QCOMPARE(cardData.seen.preset, cardFile);
}

QTEST_MAIN(ChooserStartTest)
#include "chooserstart_test.moc"
