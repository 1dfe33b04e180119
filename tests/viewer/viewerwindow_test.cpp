#include <filesystem>
#include <functional>
#include <optional>

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/viewerfactory.h"
#include "tests/mainwindow/shownfiledialog.h"
#include "tests/viewer/leaseholder.h"
#include "tests/viewer/viewersession.h"
#include "viewer/picturearea.h"
#include "viewer/viewerwindow.h"

namespace {

const QString card123Filter = QStringLiteral(
    "Suchergebnis (*123*.jpg)|*123*.jpg|alle Zendolaris (*.jpg)|*.jpg|alle Dateien (*.*)|*.*");

HeldPicture shownPicture(ViewerWindow* viewer) {
    return viewer->findChild<PictureArea*>(QStringLiteral("Image1"))->picture();
}

template <typename Control> Control* control(ViewerWindow* viewer, const char* name) {
    return viewer->findChild<Control*>(QString::fromLatin1(name));
}

// Closes a viewer by its window's close box and waits until it is gone.
bool closeByCloseBox(QPointer<ViewerWindow> viewer) {
    viewer->close();
    return QTest::qWaitFor([&] { return viewer.isNull(); });
}

} // namespace

class ViewerWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void showsItsControls();
    void filtersOnTheCardNumber_data();
    void filtersOnTheCardNumber();
    void firstOpening_data();
    void firstOpening();
    void rememberedPicture_data();
    void rememberedPicture();
    void rememberedPictureWhoseReadWouldWait();
    void unreadablePictureKeepsTheOldOne_data();
    void unreadablePictureKeepsTheOldOne();
    void storesCardDataChosenWhileOpen();
    void everyOpeningStartsAt200By105();
    void closeBoxRunsNoCloseStep();
    void enterAndEscClose_data();
    void enterAndEscClose();
    void failingSettingsEndNothing();
    void noPrinterShowsTheMessage();
    void pictureFilterTakesTheCardNumberLiterally_data();
    void pictureFilterTakesTheCardNumberLiterally();
    void opensBesideTheMainWindow();
    void paintsThePictureStretchedOverTheWholeArea();
};

void ViewerWindowTest::initTestCase() {
    // However this machine is set up, the viewer finds no printer here.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
}

void ViewerWindowTest::showsItsControls() {
    ViewerSession session;
    session.answer({std::nullopt});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);

    QCOMPARE(viewer->windowTitle(), QStringLiteral("Viewer"));
    QCOMPARE(viewer->objectName(), QStringLiteral("Form3"));
    QCOMPARE(viewer->size(), QSize(736, 423));
    QCOMPARE(viewer->minimumSize(), viewer->maximumSize());
    QVERIFY(!viewer->parentWidget());
    QVERIFY(viewer->testAttribute(Qt::WA_DeleteOnClose));
    const Qt::WindowFlags flags = viewer->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!viewer->windowIcon().isNull());

    struct Expected {
        const char* name;
        QString text;
        QString accessibleName;
        QRect geometry;
    };
    const Expected expected[] = {
        {"Command2", "laden", "", QRect(16, 384, 89, 25)},
        {"Command3", "drucken:", "", QRect(272, 384, 81, 25)},
        {"Text1", "200", "Breite (mm)", QRect(360, 376, 49, 19)},
        {"Label2", "Breite (mm)", "", QRect(416, 379, 57, 17)},
        {"Text2", "105", "Höhe (mm)", QRect(360, 400, 49, 19)},
        {"Label1", "Höhe (mm)", "", QRect(416, 403, 57, 17)},
        {"Command1", "schließen", "", QRect(632, 384, 89, 25)},
    };
    for (const Expected& e : expected) {
        QWidget* widget = control<QWidget>(viewer, e.name);
        QVERIFY2(widget, e.name);
        if (qobject_cast<QLabel*>(widget)) {
            // A caption may reach further right than its place, never be cut off.
            QCOMPARE(widget->pos(), e.geometry.topLeft());
            QCOMPARE(widget->height(), e.geometry.height());
            QVERIFY(widget->width() >= e.geometry.width());
            QVERIFY(widget->width() >= widget->sizeHint().width());
        } else {
            QCOMPARE(widget->geometry(), e.geometry);
        }
        const QVariant text = widget->property("text");
        QCOMPARE(text.toString(), e.text);
        if (!e.accessibleName.isEmpty())
            QCOMPARE(widget->accessibleName(), e.accessibleName);
    }
    auto* pictureArea = control<PictureArea>(viewer, "Image1");
    QCOMPARE(pictureArea->geometry(), QRect(8, 8, 721, 361));
    QVERIFY(!pictureArea->accessibleName().isEmpty());
    QVERIFY(pictureArea->picture().isNull());

    QVERIFY(control<QPushButton>(viewer, "Command1")->isDefault());
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(viewer, "Command1"));
    QStringList order;
    QWidget* next = QApplication::focusWidget();
    for (int i = 0; i < 5; ++i) {
        order << next->objectName();
        QTest::keyClick(next, Qt::Key_Tab);
        next = QApplication::focusWidget();
    }
    order << next->objectName();
    QCOMPARE(order,
             QStringList({"Command1", "Command2", "Command3", "Text1", "Text2", "Command1"}));
}

void ViewerWindowTest::filtersOnTheCardNumber_data() {
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("filter");
    QTest::newRow("card 123") << true << card123Filter;
    QTest::newRow("no card number")
        << false
        << QStringLiteral(
               "Suchergebnis (**.jpg)|**.jpg|alle Zendolaris (*.jpg)|*.jpg|alle Dateien (*.*)|*.*");
}

void ViewerWindowTest::filtersOnTheCardNumber() {
    QFETCH(bool, found);
    QFETCH(QString, filter);
    ViewerSession session;
    if (found)
        session.findCard();
    session.answer({std::nullopt, std::nullopt});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    QCOMPARE(session.openings().size(), 1);
    QCOMPARE(session.openings()[0].filter, filter);

    // "laden" takes cardNumber afresh: a search in between changes the filter.
    if (!found) {
        session.findCard();
        filter = card123Filter;
    }
    control<QPushButton>(viewer, "Command2")->click();
    QCOMPARE(session.openings().size(), 2);
    QCOMPARE(session.openings()[1].filter, filter);
}

void ViewerWindowTest::firstOpening_data() {
    QTest::addColumn<bool>("cardDataChosenBefore");
    QTest::addColumn<bool>("choosePicture");
    QTest::newRow("cancelled, chooser unused") << false << false;
    QTest::newRow("cancelled after choosing card data") << true << false;
    QTest::newRow("picture chosen") << false << true;
}

void ViewerWindowTest::firstOpening() {
    QFETCH(bool, cardDataChosenBefore);
    QFETCH(bool, choosePicture);
    ViewerSession session;
    session.findCard();
    const QString picture = session.writePicture(QStringLiteral("karte_123.jpg"), QSize(640, 360));
    if (cardDataChosenBefore)
        session.chooser().setFileName(session.cardData);
    session.answer({choosePicture ? std::optional(picture) : std::nullopt});

    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    QCOMPARE(session.openings().size(), 1);
    QVERIFY2(!session.openings()[0].viewerVisible, "the chooser opens before the viewer shows");
    QCOMPARE(shownPicture(viewer).size(), choosePicture ? QSize(640, 360) : QSize(0, 0));
    const QString stored = choosePicture          ? picture
                           : cardDataChosenBefore ? session.cardData
                                                  : QString();
    QCOMPARE(QString::fromStdU16String(session.record2()), stored);
}

void ViewerWindowTest::rememberedPicture_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("relative");
    QTest::newRow("confirmed") << true << false;
    QTest::newRow("cancelled") << false << false;
    QTest::newRow("relative: from the settings' folder") << true << true;
}

// Started from another folder, which holds no pictures.
void ViewerWindowTest::rememberedPicture() {
    QFETCH(bool, confirm);
    QFETCH(bool, relative);
    ViewerSession session;
    session.findCard();
    const QString picture = session.writePicture(QStringLiteral("123.png"), QSize(300, 200));
    const QString remembered = relative ? QStringLiteral("123.png") : picture;
    session.settings.storeLastPicture(remembered.toStdU16String());
    session.answer({confirm ? std::optional(picture) : std::nullopt});
    QTemporaryDir elsewhere;
    const QString current = QDir::currentPath();
    const auto restore = qScopeGuard([&current] { QDir::setCurrent(current); });
    QVERIFY(QDir::setCurrent(elsewhere.path()));

    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    QCOMPARE(session.openings().size(), 1);
    QCOMPARE(session.openings()[0].presetFile, picture);
    QCOMPARE(shownPicture(viewer).size(), confirm ? QSize(300, 200) : QSize(0, 0));
    QCOMPARE(QString::fromStdU16String(session.record2()), remembered);
}

// The remembered picture is there, but any open of it waits (another program holds a lease on
// it): the chooser opens at once in its folder, and record 2 keeps the path. Without a suffix,
// Qt's chooser reads a preset file to tell its type. (That the load refuses such a file at once
// is the picture loading's test.)
void ViewerWindowTest::rememberedPictureWhoseReadWouldWait() {
    ViewerSession session;
    session.findCard();
    const QString picture = session.path(QStringLiteral("123-karte"));
    QVERIFY(
        QFile::rename(session.writePicture(QStringLiteral("123.jpg"), QSize(300, 200)), picture));
    session.settings.storeLastPicture(picture.toStdU16String());
    session.answer({std::nullopt});
    const LeaseHolder lease(picture);
    QVERIFY(lease.held());
    QElapsedTimer took;
    took.start();
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    // A wait would last until the lease is broken, 45 s by default.
    QCOMPARE_LT(took.elapsed(), 10000);
    QCOMPARE(session.openings().size(), 1);
    QCOMPARE(session.openings()[0].presetFile, QString());
    QCOMPARE(session.openings()[0].folder, QFileInfo(picture).absolutePath());
    QVERIFY(shownPicture(viewer).isNull());
    QCOMPARE(QString::fromStdU16String(session.record2()), picture);
}

void ViewerWindowTest::unreadablePictureKeepsTheOldOne_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "gone/123.jpg";
    QTest::newRow("folder") << "folder.jpg";
    QTest::newRow("not a picture") << "text.jpg";
    QTest::newRow("FIFO, no writer") << "1001.jpg";
}

void ViewerWindowTest::unreadablePictureKeepsTheOldOne() {
    QFETCH(QString, name);
    ViewerSession session;
    session.findCard();
    const QString good = session.writePicture(QStringLiteral("123.jpg"), QSize(320, 180));
    QDir(session.path(QString())).mkdir(QStringLiteral("folder.jpg"));
    QFile text(session.path(QStringLiteral("text.jpg")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Karte 123, kein Bild\n");
    text.close();
    const QByteArray fifo = QFile::encodeName(session.path(QStringLiteral("1001.jpg")));
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    const QString bad = session.path(name);
    session.answer({good, bad});

    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    const qint64 shown = control<PictureArea>(viewer, "Image1")->shown().cacheKey();
    QVERIFY(!shownPicture(viewer).isNull());
    control<QPushButton>(viewer, "Command2")->click();
    QCOMPARE(session.openings().size(), 2);
    QCOMPARE(session.chooser().fileName(), bad);
    QCOMPARE(control<PictureArea>(viewer, "Image1")->shown().cacheKey(), shown);
    QVERIFY2(!QApplication::activeModalWidget(), "no message");

    control<QPushButton>(viewer, "Command1")->click();
    QVERIFY(QTest::qWaitFor([&] { return viewer.isNull(); }));
    QCOMPARE(QString::fromStdU16String(session.record2()), bad);
}

void ViewerWindowTest::storesCardDataChosenWhileOpen() {
    ViewerSession session;
    session.findCard();
    const QString picture = session.writePicture(QStringLiteral("123.jpg"), QSize(320, 180));
    session.answer({picture, session.cardData});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    session.main.findChild<QAction*>(QStringLiteral("menü_laden"))->trigger();
    QCOMPARE(session.openings().size(), 2);

    control<QPushButton>(viewer, "Command1")->click();
    QVERIFY(QTest::qWaitFor([&] { return viewer.isNull(); }));
    QCOMPARE(QString::fromStdU16String(session.record2()), session.cardData);
}

void ViewerWindowTest::everyOpeningStartsAt200By105() {
    ViewerSession session;
    session.findCard();
    for (const bool byCloseBox : {false, true, false}) {
        session.answer({std::nullopt});
        QPointer<ViewerWindow> viewer = session.openViewer();
        QVERIFY(viewer);
        QCOMPARE(control<QLineEdit>(viewer, "Text1")->text(), QStringLiteral("200"));
        QCOMPARE(control<QLineEdit>(viewer, "Text2")->text(), QStringLiteral("105"));
        control<QLineEdit>(viewer, "Text1")->setText(QStringLiteral("150"));
        control<QLineEdit>(viewer, "Text2")->setText(QStringLiteral("150"));
        if (byCloseBox)
            QVERIFY(closeByCloseBox(viewer));
        else
            control<QPushButton>(viewer, "Command1")->click();
        QVERIFY(QTest::qWaitFor([&] { return viewer.isNull(); }));
    }
}

void ViewerWindowTest::closeBoxRunsNoCloseStep() {
    ViewerSession session;
    session.findCard(false);
    QVERIFY(session.isDefault("Command2"));
    const QString first = session.writePicture(QStringLiteral("123a.jpg"), QSize(320, 180));
    const QString second = session.writePicture(QStringLiteral("123b.jpg"), QSize(320, 180));
    session.answer({first, second});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    control<QPushButton>(viewer, "Command2")->click();
    QCOMPARE(session.chooser().fileName(), second);

    QVERIFY(closeByCloseBox(viewer));
    QCOMPARE(QString::fromStdU16String(session.record2()), first);
    QVERIFY(session.isDefault("Command2"));
    QVERIFY(!session.isDefault("Command1"));

    // The next opening is preset from record 2 as last written.
    session.answer({std::nullopt});
    viewer = session.openViewer();
    QVERIFY(viewer);
    QCOMPARE(session.openings().last().presetFile, first);
}

void ViewerWindowTest::enterAndEscClose_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Enter on schließen") << "Command1" << int(Qt::Key_Return);
    QTest::newRow("Enter in the width box") << "Text1" << int(Qt::Key_Return);
    QTest::newRow("Enter on the keypad in the height box") << "Text2" << int(Qt::Key_Enter);
    QTest::newRow("Esc on laden") << "Command2" << int(Qt::Key_Escape);
    QTest::newRow("Esc in the height box") << "Text2" << int(Qt::Key_Escape);
}

void ViewerWindowTest::enterAndEscClose() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    ViewerSession session;
    session.findCard(false);
    const QString picture = session.writePicture(QStringLiteral("123.jpg"), QSize(320, 180));
    session.answer({std::nullopt});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    QCOMPARE(QString::fromStdU16String(session.record2()), QString());
    session.chooser().setFileName(picture);

    QWidget* target = viewer->findChild<QWidget*>(focus);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(QTest::qWaitFor([&] { return viewer.isNull(); }));
    QCOMPARE(QString::fromStdU16String(session.record2()), picture);
    QVERIFY(session.isDefault("Command1"));
    QVERIFY(!session.isDefault("Command2"));
    QCOMPARE(session.openings().size(), 1);
}

void ViewerWindowTest::failingSettingsEndNothing() {
    ViewerSession session;
    session.findCard(false);
    const QString picture = session.writePicture(QStringLiteral("123.jpg"), QSize(320, 180));
    session.settings.storeLastPicture(u"/alt/123.jpg");
    // A "folder" below a file: no access can open the settings file.
    const auto blocked = std::filesystem::path(session.cardData.toStdU16String()) / "sub";
    SettingsFile broken(blocked, blocked);
    session.answer({picture});

    QPointer<ViewerWindow> viewer = session.openViewer(broken);
    QVERIFY(viewer);
    QCOMPARE(session.openings().size(), 1);
    QCOMPARE(shownPicture(viewer).size(), QSize(320, 180));
    control<QPushButton>(viewer, "Command1")->click();
    QVERIFY(QTest::qWaitFor([&] { return viewer.isNull(); }));
    QVERIFY(session.isDefault("Command1"));
    QCOMPARE(session.record2(), u"/alt/123.jpg");
}

void ViewerWindowTest::noPrinterShowsTheMessage() {
    ViewerSession session;
    session.findCard();
    session.answer({session.writePicture(QStringLiteral("123.jpg"), QSize(320, 180))});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);

    const QString seen = messageShownBy([&] { control<QPushButton>(viewer, "Command3")->click(); });
    QCOMPARE(seen, QStringLiteral("Druckfehler|Fehler beim Drucken|%1|%2")
                       .arg(int(QMessageBox::Critical))
                       .arg(int(QMessageBox::Ok)));
}

void ViewerWindowTest::pictureFilterTakesTheCardNumberLiterally_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("unrelated");
    QTest::newRow("umlaut") << "Ä12" << QStringList{"Ä12_a.jpg", "ä12_b.JPG"} << "A12_a.jpg";
    QTest::newRow("ß") << "ß" << QStringList{"Maß.jpg"} << "Mass.jpg";
    QTest::newRow("parentheses") << "(12)" << QStringList{"(12)_a.jpg"} << "12_a.jpg";
    QTest::newRow("brackets") << "[1]" << QStringList{"[1]_a.jpg"} << "1_a.jpg";
    QTest::newRow("star") << "1*2" << QStringList{"1*2_a.jpg"} << "1x2_a.jpg";
    QTest::newRow("question mark") << "1?2" << QStringList{"1?2_a.jpg"} << "1x2_a.jpg";
    QTest::newRow("bar") << "1|2" << QStringList{"1|2_a.jpg"} << "1_a.jpg";
}

// Qt's own dialog as the user sees its first entry; the folder holds the card data too.
void ViewerWindowTest::pictureFilterTakesTheCardNumberLiterally() {
    QFETCH(QString, card);
    QFETCH(QStringList, listed);
    QFETCH(QString, unrelated);
    ViewerSession session((card + QStringLiteral(" ECC 85\r\n")).toUtf8());
    session.findCard();
    QCOMPARE(session.main.cardNumber(), card.toStdU16String());
    for (const QString& name : listed + QStringList{unrelated})
        session.writePicture(name, QSize(32, 16));
    QDir(session.path(QString())).mkdir(QStringLiteral("Bilder"));
    session.chooser().setFileName(session.cardData);

    QString firstEntry;
    QStringList shown;
    session.chooser().setExec([&](QFileDialog& dialog) {
        dialog.show();
        firstEntry = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->itemText(0);
        shown = listedNames(dialog);
        return int(QDialog::Rejected);
    });
    QVERIFY(session.openViewer());
    QCOMPARE(firstEntry, QStringLiteral("Suchergebnis (*%1*.jpg)").arg(card));
    listed.prepend(QStringLiteral("Bilder"));
    listed.sort(Qt::CaseInsensitive);
    QCOMPARE(shown, listed);
}

void ViewerWindowTest::opensBesideTheMainWindow() {
    ViewerSession session;
    session.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&session.main, 20000));
    QPointer<ViewerWindow> viewer;
    session.main.setViewerFactory(
        [&] { return viewer = newViewer(session.main, session.settings); });
    session.findCard();
    session.answer({std::nullopt});
    session.main.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    QVERIFY(viewer && QTest::qWaitForWindowActive(viewer));
    const QWidget* windows[] = {&session.main, viewer};
    for (const QWidget* window : windows)
        QVERIFY(QTest::qWaitFor(
            [window] { return window->frameGeometry().height() > window->height(); }));
    QVERIFY(!viewer->frameGeometry().intersects(session.main.frameGeometry()));
    QVERIFY(viewer->screen()->availableGeometry().contains(viewer->frameGeometry()));
    delete viewer;
}

void ViewerWindowTest::paintsThePictureStretchedOverTheWholeArea() {
    ViewerSession session;
    session.findCard();
    // Far from the area's own proportions, and far smaller than the area.
    QImage quarters(40, 30, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(220, 30, 30), qRgb(30, 180, 60), qRgb(30, 60, 220),
                            qRgb(240, 220, 40)};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            quarters.setPixel(x, y, colours[(y >= 15) * 2 + (x >= 20)]);
    const QString picture = session.path(QStringLiteral("123.png"));
    QVERIFY(quarters.save(picture));
    session.answer({picture});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);

    auto* pictureArea = control<PictureArea>(viewer, "Image1");
    const QImage shown = pictureArea->grab().toImage();
    // Each corner just inside the border: the picture's corners there, nothing of the window.
    const QRect inside = pictureArea->contentsRect().adjusted(2, 2, -2, -2);
    const QPoint corners[] = {inside.topLeft(), inside.topRight(), inside.bottomLeft(),
                              inside.bottomRight()};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(QColor(shown.pixel(corners[i])), QColor(colours[i]));
}

QTEST_MAIN(ViewerWindowTest)
#include "viewerwindow_test.moc"
