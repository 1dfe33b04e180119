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
    void chooserOpensWhereTheCardsAre_data();
    void chooserOpensWhereTheCardsAre();
    void titleFollowsTheCommandThatOpensIt();
};

void ChooserStartTest::chooserOpensWhereTheCardsAre_data() {
    QTest::addColumn<bool>("picture");       // the viewer's chooser; else the card data chooser
    QTest::addColumn<QString>("remembered"); // below the work folder; empty for none
    QTest::addColumn<QString>("given");      // as on the command line; empty for none
    QTest::addColumn<bool>("samplesInstalled");
    QTest::addColumn<QString>("expected"); // "samples", "home" or a folder below the work folder
    const QString none;
    const QString alt = QStringLiteral("Alt/karten.txt");
    const QString own = QStringLiteral("Eigene/karten.txt");
    const QString gone = QStringLiteral("Weg/karten.txt");
    QTest::newRow("first start: the sample catalogue")
        << false << none << none << true << "samples";
    QTest::newRow("first start, no samples: home") << false << none << none << false << "home";
    QTest::newRow("remembered file gone: its folder")
        << false << QStringLiteral("Alt/weg.txt") << none << true << "Alt";
    QTest::newRow("its folder gone too: the samples") << false << gone << none << true << "samples";
    QTest::newRow("its folder gone, no samples: home") << false << gone << none << false << "home";
    QTest::newRow("picture, remembered cards: beside them")
        << true << own << none << true << "Eigene";
    QTest::newRow("picture, cards given, none remembered: beside them")
        << true << none << own << true << "Eigene";
    QTest::newRow("picture, cards given in place of the remembered: beside the given")
        << true << alt << own << true << "Eigene";
    QTest::newRow("picture, remembered cards gone, no others chosen: the samples")
        << true << gone << none << true << "samples";
    QTest::newRow("picture, no cards, no samples: home") << true << none << none << false << "home";
}

// Started from another folder, so that the current folder is never the answer by chance. Where
// the card data chooser opens at the start it is cancelled, so that the chooser holds no file
// name when the viewer opens it.
void ChooserStartTest::chooserOpensWhereTheCardsAre() {
    QFETCH(bool, picture);
    QFETCH(QString, remembered);
    QFETCH(QString, given);
    QFETCH(bool, samplesInstalled);
    QFETCH(QString, expected);
    QTemporaryDir work;
    QTemporaryDir home;
    const QDir folder(work.path());
    QVERIFY(folder.mkpath("Programm") && folder.mkpath("anderswo"));
    writeFile(folder.filePath("Alt/karten.txt"), exampleCards);
    writeFile(folder.filePath("Eigene/karten.txt"), exampleCards);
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
    Seen seen;
    {
        NextDialog cardData;
        window.load(given.isEmpty() ? std::filesystem::path() : fsPath(folder.filePath(given)));
        seen = cardData.seen;
    }
    if (picture) {
        QVERIFY(window.fileChooser().fileName().isEmpty());
        NextDialog pictures;
        delete newViewer(window, settings);
        seen = pictures.seen;
    }

    QCOMPARE(seen.title, QString(picture ? "Kartenbild öffnen" : "Kartendatei öffnen"));
    const QString expectedFolder = expected == "samples" ? folder.filePath("beispiele")
                                   : expected == "home"  ? home.path()
                                                         : folder.filePath(expected);
    QCOMPARE(seen.folder, expectedFolder);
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
