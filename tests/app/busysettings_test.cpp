#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "app/viewerfactory.h"
#include "mainwindow/mainwindow.h"
#include "settings/posixfilecalls.h"
#include "settings/settingsfile.h"
#include "tests/mainwindow/startedwindow.h"
#include "tests/settings/childprocess.h"
#include "tests/settings/faultyfilecalls.h"
#include "viewer/viewerwindow.h"

namespace {

// Another copy of the program, stopped in the middle of storing picture in record 2 with the
// settings file locked, as SIGSTOP or a debugger stops it.
class StoppedCopy {
  public:
    StoppedCopy(const QString& folder, const std::u16string& picture) : m_pid(forkChild()) {
        if (m_pid == 0) {
            FaultyFileCalls calls({.stopsAtFirstWrite = true});
            SettingsFile settings(fsPath(folder), {}, calls);
            ::_exit(settings.storeLastPicture(picture) == WriteResult::Done ? 0 : 1);
        }
        int status = 0;
        m_stopped =
            m_pid > 0 && ::waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
    }
    ~StoppedCopy() {
        if (m_pid > 0 && m_stopped)
            ::kill(m_pid, SIGKILL);
    }
    bool stopped() const { return m_stopped; }
    // True when its store then lands.
    bool goOn() {
        int status = 0;
        m_stopped = false;
        return ::kill(m_pid, SIGCONT) == 0 && ::waitpid(m_pid, &status, 0) == m_pid &&
               WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    pid_t m_pid;
    bool m_stopped = false;
};

// The viewer on screen, or null.
QWidget* shownViewer() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"Form3" && top->isVisible())
            return top;
    return nullptr;
}

// The real file calls, counting the accesses that wait for the lock.
class CountedWaits : public PosixFileCalls {
  public:
    int lock(int fd, std::chrono::milliseconds wait) override {
        if (wait > std::chrono::milliseconds(0))
            ++waits;
        return PosixFileCalls::lock(fd, wait);
    }
    int waits = 0;
};

} // namespace

class BusySettingsTest : public QObject {
    Q_OBJECT
  private slots:
    void startWhileAnotherCopyHoldsTheFile_data();
    void startWhileAnotherCopyHoldsTheFile();
};

void BusySettingsTest::startWhileAnotherCopyHoldsTheFile_data() {
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<bool>("given");
    QTest::newRow("a catalogue remembered") << true << false;
    QTest::newRow("a catalogue remembered, another given") << true << true;
    QTest::newRow("none remembered: a first start") << false << false;
}

// Records 1 to 3 hold a catalogue (or none), a picture and the option on. While the other copy
// holds the file, the window waits for it once, shows neither a first start nor an option state,
// and the viewer erases no record 2 it could not read; once the copy goes on, the window takes
// records 1 and 3, and the copy's store lands.
void BusySettingsTest::startWhileAnotherCopyHoldsTheFile() {
    QFETCH(bool, remembered);
    QFETCH(bool, given);
    QTemporaryDir folder;
    const QString cardFile = writeFile(folder.filePath("karten.txt"), exampleCards);
    const QString givenFile = writeFile(folder.filePath("gegeben.txt"), "77 EL 34\r\n");
    {
        SettingsFile earlier(fsPath(folder.path()), {});
        QCOMPARE(earlier.storeCardDataPath(remembered ? cardFile.toStdU16String() : u""),
                 WriteResult::Done);
        QCOMPARE(earlier.storeLastPicture(folder.filePath("alt.jpg").toStdU16String()),
                 WriteResult::Done);
        QCOMPARE(earlier.storeSpacesOption(true), WriteResult::Done);
    }
    const QByteArray before = settingsBytes(folder.path());
    StoppedCopy copy(folder.path(), u"neu.jpg");
    QVERIFY(copy.stopped());

    // A viewer left open by a failure would keep the next row's window from becoming active.
    const auto closeViewer = qScopeGuard([] {
        if (QWidget* viewer = shownViewer())
            viewer->close();
    });
    CountedWaits calls;
    SettingsFile settings(fsPath(folder.path()), {}, calls);
    MainWindow window(settings, folder.path());
    window.setViewerFactory([&] { return newViewer(window, settings); });
    int chooserShown = 0;
    QString presetName;
    window.fileChooser().setExec([&](QFileDialog& dialog) {
        ++chooserShown;
        presetName = dialog.selectedFiles().value(0);
        return int(QDialog::Rejected);
    });
    QAction* option = window.findChild<QAction*>("menü_leerzeichen");
    const auto start = std::chrono::steady_clock::now();
    window.load(given ? fsPath(givenFile) : std::filesystem::path());
    QVERIFY(std::chrono::steady_clock::now() - start >= lockWait);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, 20000));

    QCOMPARE(chooserShown, 0);
    QVERIFY(!option->isCheckable() && !option->isEnabled());
    option->trigger();
    QCOMPARE(window.cards().text(), given ? u"77 EL 34\r\n" : u"");
    if (given) {
        window.setSearchText(u"el 34");
        window.findChild<QPushButton*>("Command1")->click();
        window.findChild<QPushButton*>("Command2")->click();
        QCOMPARE(chooserShown, 1);
        QVERIFY2(!presetName.endsWith("alt.jpg"), qPrintable(presetName));
    }
    QCOMPARE(settingsBytes(folder.path()), before);
    // The start-up's read alone waited; every access since tried the lock once.
    QCOMPARE(calls.waits, 1);

    QVERIFY(copy.goOn());
    QTRY_VERIFY_WITH_TIMEOUT(option->isEnabled(), 20000);
    QVERIFY(option->isCheckable() && option->isChecked());
    QCOMPARE(window.cards().text(),
             given || remembered
                 ? QString::fromLatin1(given ? "77 EL 34\r\n" : exampleCards).toStdU16String()
                 : u"");
    QCOMPARE(chooserShown, remembered ? int(given) : 1);
    if (given) {
        // The viewer whose read failed, closed with nothing chosen in it.
        QWidget* viewer = shownViewer();
        QVERIFY(viewer);
        viewer->findChild<QPushButton*>("Command1")->click();
    }
    SettingsFile after(fsPath(folder.path()), {});
    QCOMPARE(after.readLastPicture(), u"neu.jpg");
    option->trigger();
    QCOMPARE(settingsBytes(folder.path()).mid(256, 2), QByteArray("\x00\x00", 2));
}

QTEST_MAIN(BusySettingsTest)
#include "busysettings_test.moc"
