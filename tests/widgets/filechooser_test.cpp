#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/germanlanguage.h"
#include "tests/mainwindow/shownfiledialog.h"
#include "tests/mainwindow/startedwindow.h"
#include "widgets/filechooser.h"

class FileChooserTest : public QObject {
    Q_OBJECT
  private slots:
    void presetsFolderOrFileName_data();
    void presetsFolderOrFileName();
    void confirmSetsTheFileName();
    void cancel_data();
    void cancel();
    void realDialogListsByFilterInGerman();
};

void FileChooserTest::presetsFolderOrFileName_data() {
    QTest::addColumn<bool>("withFileName");
    QTest::newRow("no file name: the start folder") << false;
    QTest::newRow("a file name: its folder and name") << true;
}

void FileChooserTest::presetsFolderOrFileName() {
    QFETCH(bool, withFileName);
    QTemporaryDir start;
    QTemporaryDir other;
    const QString file = writeFile(other.filePath("karten.txt"), "1 A\r\n");
    FileChooser chooser;
    if (withFileName)
        chooser.setFileName(file);
    QString shownFolder;
    QStringList shownFiles;
    bool qtsOwnOpenDialog = false;
    chooser.setExec([&](QFileDialog& dialog) {
        qtsOwnOpenDialog = dialog.testOption(QFileDialog::DontUseNativeDialog) &&
                           dialog.fileMode() == QFileDialog::ExistingFile &&
                           dialog.acceptMode() == QFileDialog::AcceptOpen;
        shownFolder = dialog.directory().absolutePath();
        shownFiles = dialog.selectedFiles();
        return int(QDialog::Rejected);
    });
    QVERIFY(!chooser.showOpen("Titel", start.path()));
    QVERIFY(qtsOwnOpenDialog);
    QCOMPARE(shownFolder, withFileName ? other.path() : start.path());
    if (withFileName)
        QCOMPARE(shownFiles, QStringList{file});
}

void FileChooserTest::confirmSetsTheFileName() {
    QTemporaryDir folder;
    const QString file = writeFile(folder.filePath("Röhren/karten.txt"), "1 A\r\n");
    FileChooser chooser;
    chooser.setFileName(QStringLiteral("/nowhere/old.jpg"));
    chooser.setExec([&](QFileDialog& dialog) {
        dialog.selectFile(file);
        return int(QDialog::Accepted);
    });
    QVERIFY(chooser.showOpen("Titel", QDir::rootPath()));
    QCOMPARE(chooser.fileName(), file);
}

void FileChooserTest::cancel_data() {
    QTest::addColumn<QString>("fileName");
    QTest::newRow("a file name before: kept") << "/tmp/17.jpg";
    QTest::newRow("no file name before: still none") << "";
}

// Another file selected in the dialog, then cancelled: reported as false, the name unchanged.
void FileChooserTest::cancel() {
    QFETCH(QString, fileName);
    FileChooser chooser;
    chooser.setFileName(fileName);
    chooser.setExec([](QFileDialog& dialog) {
        dialog.selectFile(QStringLiteral("/tmp/other.jpg"));
        return int(QDialog::Rejected);
    });
    QVERIFY(!chooser.showOpen("Titel", QDir::rootPath()));
    QCOMPARE(chooser.fileName(), fileName);
}

// Qt's own dialog as the user sees it: the descriptions as the shown names, patterns matched
// regardless of case, "*.*" listing names without a dot, each entry listing its own files as the
// user picks it, German buttons.
void FileChooserTest::realDialogListsByFilterInGerman() {
    QVERIFY(useGerman(*QCoreApplication::instance()));
    QCOMPARE(QLocale().language(), QLocale::German);
    QTemporaryDir folder;
    for (const char* name : {"K123.JPG", "x123y.jpg", "123.txt", "karten.txt", "LIESMICH"})
        writeFile(folder.filePath(name), "x");
    QDir(folder.path()).mkdir("Bilder");
    FileChooser chooser;
    chooser.setFilter("Suchergebnis (*123*.jpg)|*123*.jpg|Zendolarisdaten (*.txt) |*.txt|"
                      "alle Dateien (*.*)|*.*");

    QStringList shownFilters;
    QStringList underFirst;
    QStringList underAll;
    QStringList underSecond;
    QStringList buttons;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        QFileDialog* dialog = visibleFileDialog();
        if (!dialog)
            return;
        poll.stop();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < types->count(); ++i)
            shownFilters << types->itemText(i);
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        buttons << box->button(QDialogButtonBox::Open)->text()
                << box->button(QDialogButtonBox::Cancel)->text();
        underFirst = listedNames(*dialog);
        types->setFocus();
        QTest::keyClick(types, Qt::Key_End); // as the user picks the last entry
        underAll = listedNames(*dialog);
        QTest::keyClick(types, Qt::Key_Up);
        underSecond = listedNames(*dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("LIESMICH");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll.start(20);
    QVERIFY(chooser.showOpen("Titel", folder.path()));

    QCOMPARE(shownFilters, QStringList({"Suchergebnis (*123*.jpg)", "Zendolarisdaten (*.txt)",
                                        "alle Dateien (*.*)"}));
    QCOMPARE(buttons, QStringList({"&Öffnen", "Abbrechen"}));
    QCOMPARE(underFirst, QStringList({"Bilder", "K123.JPG", "x123y.jpg"}));
    QCOMPARE(underAll,
             QStringList({"123.txt", "Bilder", "K123.JPG", "karten.txt", "LIESMICH", "x123y.jpg"}));
    QCOMPARE(underSecond, QStringList({"123.txt", "Bilder", "karten.txt"}));
    QCOMPARE(chooser.fileName(), folder.filePath("LIESMICH"));
}

QTEST_MAIN(FileChooserTest)
#include "filechooser_test.moc"
