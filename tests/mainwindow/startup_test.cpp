#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <type_traits>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "mainwindow/mainwindow.h"
#include "settings/settingsfile.h"
#include "tests/mainwindow/specialfile.h"
#include "tests/mainwindow/startedwindow.h"

namespace {

// One start of the program in folder: the settings file there, the main window, and the file
// chooser's dialog replaced by a user who picks `pick`, or cancels when it is empty; `given` is
// the card data file named on the command line.
class Start {
  public:
    Start(const QString& folder, QString pick = {}, const QString& fallback = {},
          const std::filesystem::path& given = {})
        : settings(fsPath(folder), fsPath(fallback)), window(settings, folder),
          m_pick(std::move(pick)) {
        window.fileChooser().setExec([this](QFileDialog& dialog) {
            ++chooserShown;
            shownBeforeWindow = !window.isVisible();
            if (m_pick.isEmpty())
                return int(QDialog::Rejected);
            dialog.selectFile(m_pick);
            return int(QDialog::Accepted);
        });
        window.load(given);
    }

    std::u16string cards() const { return window.cards().text(); }
    bool optionOn() { return window.findChild<QAction*>("menü_leerzeichen")->isChecked(); }

    SettingsFile settings;
    MainWindow window;
    int chooserShown = 0;
    bool shownBeforeWindow = false;

  private:
    QString m_pick;
};

std::u16string rememberedPath(const QString& folder) {
    SettingsFile settings(fsPath(folder), {});
    return settings.startupRead().value().cardDataPath;
}

const std::u16string exampleText = QString::fromLatin1(exampleCards).toStdU16String();

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
  private slots:
    void firstStartCancelled();
    void firstStartWithAChosenFile();
    void laterStartTakesTheStoredOption_data();
    void laterStartTakesTheStoredOption();
    void rememberedFileGoneAsksAgain();
    void givenFile_data();
    void givenFile();
    void givenFileByItsBytes();
    void cardDataReadWhileTheWindowIsBuilt();
    void relativePathFromTheSettingsFolder();
    void unreadableSettingsStartAsFirstStart();
    void pathLengthLimit_data();
    void pathLengthLimit();
    void optionStoredInRecord3();
    void loadCommandKeepsTheShownResult();
    void cancelledLoadStoresNothing();
    void failedLoadKeepsTheOldCardData_data();
    void failedLoadKeepsTheOldCardData();
};

void StartupTest::firstStartCancelled() {
    QTemporaryDir folder;
    {
        Start first(folder.path());
        QCOMPARE(first.chooserShown, 1);
        QVERIFY(first.shownBeforeWindow);
        QVERIFY(first.cards().empty());
        QVERIFY(!first.optionOn()); // created checked, replaced by the stored 0
        QCOMPARE(first.window.searchState().position, 0);
        QVERIFY(QFile::exists(folder.filePath("Zendolaris.cfg")));
        QCOMPARE(settingsBytes(folder.path()), QByteArray());
    }
    Start next(folder.path());
    QCOMPARE(next.chooserShown, 1);
}

void StartupTest::firstStartWithAChosenFile() {
    QTemporaryDir folder;
    const QString cardFile = writeFile(folder.filePath("Röhren/karten.txt"), exampleCards);
    {
        Start first(folder.path(), cardFile);
        QCOMPARE(first.chooserShown, 1);
        QCOMPARE(first.cards(), exampleText);
    }
    QCOMPARE(rememberedPath(folder.path()), cardFile.toStdU16String());
    Start next(folder.path());
    QCOMPARE(next.chooserShown, 0);
    QCOMPARE(next.cards(), exampleText);
}

void StartupTest::laterStartTakesTheStoredOption_data() {
    QTest::addColumn<bool>("on");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void StartupTest::laterStartTakesTheStoredOption() {
    QFETCH(bool, on);
    QTemporaryDir folder;
    const QString cardFile = writeFile(folder.filePath("karten.txt"), exampleCards);
    SettingsFile earlier(fsPath(folder.path()), {});
    QCOMPARE(earlier.storeCardDataPath(cardFile.toStdU16String()), WriteResult::Done);
    QCOMPARE(earlier.storeSpacesOption(on), WriteResult::Done);

    Start later(folder.path());
    QCOMPARE(later.chooserShown, 0);
    QCOMPARE(later.cards(), exampleText);
    QCOMPARE(later.optionOn(), on);
}

void StartupTest::rememberedFileGoneAsksAgain() {
    QTemporaryDir folder;
    SettingsFile earlier(fsPath(folder.path()), {});
    QCOMPARE(earlier.storeCardDataPath(folder.filePath("verschoben.txt").toStdU16String()),
             WriteResult::Done);
    QCOMPARE(earlier.storeSpacesOption(true), WriteResult::Done);
    const QString cardFile = writeFile(folder.filePath("neu.txt"), exampleCards);

    Start start(folder.path(), cardFile);
    QCOMPARE(start.chooserShown, 1);
    QVERIFY(start.shownBeforeWindow);
    QCOMPARE(start.cards(), exampleText);
    QVERIFY(start.optionOn());
    QCOMPARE(rememberedPath(folder.path()), cardFile.toStdU16String());
}

void StartupTest::givenFile_data() {
    QTest::addColumn<bool>("givenExists");
    QTest::addColumn<bool>("userPicks");
    QTest::addColumn<int>("chooserShown");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QByteArray>("cards");
    QTest::newRow("loaded and remembered, no chooser")
        << true << false << 0 << "gegeben.txt" << QByteArray(exampleCards);
    QTest::newRow("gone: the chooser asks, the pick is remembered")
        << false << true << 1 << "gewählt.txt" << QByteArray("7 EF 86\r\n");
    QTest::newRow("gone, chooser cancelled: the old one stays loaded and remembered")
        << false << false << 1 << "alt.txt" << QByteArray("9 ALT\r\n");
}

// A file named on the command line, beside a remembered one that still loads.
void StartupTest::givenFile() {
    QFETCH(bool, givenExists);
    QFETCH(bool, userPicks);
    QFETCH(int, chooserShown);
    QFETCH(QString, remembered);
    QFETCH(QByteArray, cards);
    QTemporaryDir folder;
    SettingsFile earlier(fsPath(folder.path()), {});
    const QString old = writeFile(folder.filePath("alt.txt"), "9 ALT\r\n");
    QCOMPARE(earlier.storeCardDataPath(old.toStdU16String()), WriteResult::Done);
    QCOMPARE(earlier.storeSpacesOption(true), WriteResult::Done);
    const QString given = folder.filePath("gegeben.txt");
    if (givenExists)
        writeFile(given, exampleCards);
    const QString picked = writeFile(folder.filePath("gewählt.txt"), "7 EF 86\r\n");

    Start start(folder.path(), userPicks ? picked : QString(), {}, fsPath(given));
    QCOMPARE(start.chooserShown, chooserShown);
    QCOMPARE(start.shownBeforeWindow, chooserShown > 0);
    QCOMPARE(start.cards(), QString::fromLatin1(cards).toStdU16String());
    QVERIFY(start.optionOn());
    QCOMPARE(rememberedPath(folder.path()), folder.filePath(remembered).toStdU16String());
}

// A name in Latin-1, as an old USB stick hands it over, beside a file of the name that decoding it
// as UTF-8 gives: the file named is loaded, and its name, which has no text, is not stored.
void StartupTest::givenFileByItsBytes() {
    if constexpr (!std::is_same_v<std::filesystem::path::value_type, char>)
        QSKIP("this system's names are UTF-16, not bytes: every name it hands over has text");
    QTemporaryDir folder;
    SettingsFile earlier(fsPath(folder.path()), {});
    const QString old = writeFile(folder.filePath("alt.txt"), "9 ALT\r\n");
    QCOMPARE(earlier.storeCardDataPath(old.toStdU16String()), WriteResult::Done);
    const std::filesystem::path latin1 = fsPath(folder.path()) / std::string("karten-\xE4.txt");
    std::ofstream(latin1, std::ios::binary) << exampleCards.constData();
    writeFile(folder.filePath(QStringLiteral("karten-\uFFFD.txt")), "7 EF 86\r\n");

    Start start(folder.path(), {}, {}, latin1);
    QCOMPARE(start.chooserShown, 0);
    QCOMPARE(start.cards(), exampleText);
    QCOMPARE(rememberedPath(folder.path()), old.toStdU16String());
}

// As main() starts: the card data is read on a thread of its own while the window is built, and
// the window takes what was read then; the file, gone by now, is not read again.
void StartupTest::cardDataReadWhileTheWindowIsBuilt() {
    QTemporaryDir folder;
    const QString cardFile = writeFile(folder.filePath("karten.txt"), exampleCards);
    SettingsFile settings(fsPath(folder.path()), {});
    QCOMPARE(settings.storeCardDataPath(cardFile.toStdU16String()), WriteResult::Done);
    QCOMPARE(settings.storeSpacesOption(true), WriteResult::Done);

    std::future<StartupData> read =
        std::async(std::launch::async, readStartup, std::ref(settings), std::filesystem::path());
    MainWindow window(settings, folder.path());
    int chooserShown = 0;
    window.fileChooser().setExec([&chooserShown](QFileDialog&) {
        ++chooserShown;
        return int(QDialog::Rejected);
    });
    StartupData startup = read.get();
    QVERIFY(QFile::remove(cardFile));
    window.load(std::move(startup));
    QCOMPARE(chooserShown, 0);
    QCOMPARE(window.cards().text(), exampleText);
    QVERIFY(window.findChild<QAction*>("menü_leerzeichen")->isChecked());
}

// A hand-edited record 1; the current folder holds a file of the same name with other cards.
void StartupTest::relativePathFromTheSettingsFolder() {
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    writeFile(folder.filePath("Röhren/karten.txt"), exampleCards);
    writeFile(elsewhere.filePath("Röhren/karten.txt"), "7 EF 86\r\n");
    SettingsFile earlier(fsPath(folder.path()), {});
    QCOMPARE(earlier.storeCardDataPath(u"Röhren/karten.txt"), WriteResult::Done);
    const QString current = QDir::currentPath();
    const auto restore = qScopeGuard([&current] { QDir::setCurrent(current); });
    QVERIFY(QDir::setCurrent(elsewhere.path()));

    Start start(folder.path());
    QCOMPARE(start.chooserShown, 0);
    QCOMPARE(start.cards(), exampleText);
}

// A folder in the settings file's place, and no fallback: nothing can be read or stored.
void StartupTest::unreadableSettingsStartAsFirstStart() {
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("Zendolaris.cfg"));
    const QString cardFile = writeFile(folder.filePath("karten.txt"), exampleCards);

    Start start(folder.path(), cardFile);
    QCOMPARE(start.chooserShown, 1);
    QCOMPARE(start.cards(), exampleText);
    QVERIFY(!start.optionOn());
    // The toggle keeps its new mark for the run although it cannot be stored.
    start.window.findChild<QAction*>("menü_leerzeichen")->trigger();
    QVERIFY(start.optionOn());
    QVERIFY(start.window.spacesOption());
}

void StartupTest::pathLengthLimit_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<bool>("remembered");
    QTest::newRow("126 characters: remembered") << 126 << QChar(u'd') << true;
    QTest::newRow("127 characters: loaded, the earlier file stays remembered")
        << 127 << QChar(u'd') << false;
    QTest::newRow("a letter outside the code page: loaded, the earlier file stays remembered")
        << 0 << QChar(u'\u03A9') << false;
}

// A file of earlier cards is remembered; the one loaded now replaces it for this run. Where its
// path cannot be stored, record 1 keeps the earlier one, which the next start loads.
void StartupTest::pathLengthLimit() {
    QFETCH(int, length);
    QFETCH(QChar, letter);
    QFETCH(bool, remembered);
    QTemporaryDir folder;
    // The card data below a short folder of its own, whatever the length of the temporary one:
    // in /tmp where the system has one, else in the temporary folder, which on Windows is short.
    const QString base =
        QDir(QStringLiteral("/tmp")).exists() ? QStringLiteral("/tmp") : QDir::tempPath();
    QTemporaryDir cardFolder(base + QStringLiteral("/XXXXXX"));
    QVERIFY(cardFolder.isValid());
    const QString previous = writeFile(cardFolder.filePath("alt.txt"), "9 ALT\r\n");
    SettingsFile earlier(fsPath(folder.path()), {});
    QCOMPARE(earlier.storeCardDataPath(previous.toStdU16String()), WriteResult::Done);
    const QString head = cardFolder.path() + "/";
    const QString tail = "/karten.txt";
    const qsizetype padding = length == 0 ? 8 : length - head.size() - tail.size();
    const QString cardFile = writeFile(head + QString(padding, letter) + tail, exampleCards);
    QVERIFY(length == 0 || cardFile.size() == length);
    {
        Start start(folder.path());
        start.window.fileChooser().setExec([&cardFile](QFileDialog& dialog) {
            dialog.selectFile(cardFile);
            return int(QDialog::Accepted);
        });
        start.window.findChild<QAction*>("menü_laden")->trigger();
        QCOMPARE(start.cards(), exampleText);
    }
    QCOMPARE(rememberedPath(folder.path()), (remembered ? cardFile : previous).toStdU16String());
    Start next(folder.path());
    QCOMPARE(next.chooserShown, 0);
    QCOMPARE(next.cards(), remembered ? exampleText : u"9 ALT\r\n");
}

void StartupTest::optionStoredInRecord3() {
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    Start start(folder.path());
    QAction* option = start.window.findChild<QAction*>("menü_leerzeichen");
    // Stored in the program folder whatever folder is current meanwhile.
    const QString current = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    option->trigger();
    QCOMPARE(settingsBytes(folder.path()).mid(256, 2), QByteArray("\xFF\xFF", 2));
    QCOMPARE(settingsBytes(folder.path()).left(256), QByteArray(256, '\0'));
    option->trigger();
    QCOMPARE(settingsBytes(folder.path()).mid(256, 2), QByteArray("\x00\x00", 2));
    QDir::setCurrent(current);
    QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath("Zendolaris.cfg")));
    QVERIFY(!option->isChecked());
}

void StartupTest::loadCommandKeepsTheShownResult() {
    StartedWindow started;
    QTest::keyClicks(started.control<QLineEdit>("Text1"), "ecc 85");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    const SearchState before = started.window.searchState();
    QCOMPARE(before.card, u"1002");
    const QString other = writeFile(started.folder.filePath("andere.txt"), "7 EF 86\r\n");
    started.window.fileChooser().setExec([&other](QFileDialog& dialog) {
        dialog.selectFile(other);
        return int(QDialog::Accepted);
    });
    started.window.findChild<QAction*>("menü_laden")->trigger();

    QCOMPARE(started.window.cards().text(), u"7 EF 86\r\n");
    QCOMPARE(rememberedPath(started.folder.path()), other.toStdU16String());
    const SearchState& after = started.window.searchState();
    QCOMPARE(after.card, before.card);
    QCOMPARE(after.position, before.position);
    QCOMPARE(after.previousPosition, before.previousPosition);
    QCOMPARE(after.freshSearch, before.freshSearch);
    QCOMPARE(started.control<QLineEdit>("Text2")->text(), QString("1002"));
    QCOMPARE(started.control<QLineEdit>("Text3")->text(), QString("EL 84 / ECC 85"));
    QVERIFY(started.control<QPushButton>("Command2")->isEnabled());
}

// A picture left in the chooser, as the viewer leaves it.
void StartupTest::cancelledLoadStoresNothing() {
    StartedWindow started;
    FileChooser& chooser = started.window.fileChooser();
    const QString picture = started.folder.filePath("17.jpg");
    chooser.setFileName(picture);
    chooser.setExec([](QFileDialog&) { return int(QDialog::Rejected); });
    const QByteArray before = settingsBytes(started.folder.path());
    started.window.findChild<QAction*>("menü_laden")->trigger();
    QCOMPARE(settingsBytes(started.folder.path()), before);
    QCOMPARE(chooser.fileName(), picture);
    QCOMPARE(started.window.cards().text(), exampleText);
}

void StartupTest::failedLoadKeepsTheOldCardData_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("over 2 GiB") << "huge";
    for (const auto& [row, kind] : SpecialFile::kinds())
        QTest::newRow(row) << kind;
}

void StartupTest::failedLoadKeepsTheOldCardData() {
    QFETCH(QString, kind);
    StartedWindow started;
    const QString bad = started.folder.filePath("neu.txt");
    std::optional<SpecialFile> special;
    if (kind == "folder") {
        QVERIFY(QDir(started.folder.path()).mkdir("neu.txt"));
    } else if (kind == "huge") {
        // Sparse: no disk space is used.
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize((qint64(1) << 31) + 1));
    } else if (kind != "missing") {
        special.emplace(kind, bad);
        QVERIFY(special->made());
    }
    const QByteArray before = settingsBytes(started.folder.path());
    started.window.fileChooser().setExec([&bad](QFileDialog& dialog) {
        dialog.selectFile(bad);
        return int(QDialog::Accepted);
    });
    started.window.findChild<QAction*>("menü_laden")->trigger();
    QCOMPARE(started.window.fileChooser().fileName(), bad);

    QCOMPARE(settingsBytes(started.folder.path()), before);
    QCOMPARE(started.window.cards().text(), exampleText);
    started.window.setSearchText(u"ecc 85");
    started.control<QPushButton>("Command1")->click();
    QCOMPARE(started.control<QLineEdit>("Text2")->text(), QString("1001"));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
