#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include "tests/viewer/quarters.h"
#include "tests/viewer/viewersession.h"
#include "viewer/picturearea.h"
#include "viewer/viewerwindow.h"

// Runs under with-cups: a CUPS server of its own whose default printer is a cups-pdf queue.
namespace {

// The card as it stands upright, wider than high as a card is.
const QSize upright(60, 40);
const Quarters colours = {qRgb(220, 30, 30), qRgb(30, 180, 60), qRgb(30, 60, 220),
                          qRgb(240, 220, 40)};

QStringList pdfsSince(const QDateTime& start) {
    QStringList written;
    const QDir out(qEnvironmentVariable("CUPS_PDF_OUT"));
    for (const QFileInfo& file : out.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        if (file.lastModified() >= start)
            written << file.absoluteFilePath();
    return written;
}

// The first page of a PDF in colour, landscape: a page that the queue turned into portrait is
// turned back, its bottom edge to the left, as the landscape page's left edge went to the bottom.
QImage renderedLandscape(const QString& pdf) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    if (!runTool(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, base}))
        return {};
    const QImage page(base + QStringLiteral(".png"));
    return page.height() > page.width() ? page.transformed(QTransform().rotate(90)) : page;
}

// The box of everything not white: the printed picture, wherever the margins put it.
QRect inkBox(const QImage& page) {
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            if (qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 3 * 230)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace

class UprightTest : public QObject {
    Q_OBJECT

  private slots:
    void showsAndPrintsTheCardUpright_data();
    void showsAndPrintsTheCardUpright();
};

void UprightTest::showsAndPrintsTheCardUpright_data() {
    // The EXIF orientation, and what ImageMagick does to the upright card to give the pixels
    // that a camera so tagging them would have stored.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("1 as stored") << 1 << QStringList();
    QTest::newRow("2 mirrored") << 2 << QStringList{"-flop"};
    QTest::newRow("3 turned half") << 3 << QStringList{"-rotate", "180"};
    QTest::newRow("4 upside down mirrored") << 4 << QStringList{"-flip"};
    QTest::newRow("5 transposed") << 5 << QStringList{"-transpose"};
    QTest::newRow("6 to be turned right") << 6 << QStringList{"-rotate", "-90"};
    QTest::newRow("7 transversed") << 7 << QStringList{"-transverse"};
    QTest::newRow("8 to be turned left") << 8 << QStringList{"-rotate", "90"};
}

void UprightTest::showsAndPrintsTheCardUpright() {
    QFETCH(int, orientation);
    QFETCH(QStringList, stored);
    QVERIFY2(!QPrinterInfo::defaultPrinter().isNull(), "the test server's PDF queue");
    ViewerSession session;
    session.findCard();
    const QString photo = session.path(QStringLiteral("123.jpg"));
    QVERIFY(runTool(QStringLiteral("convert"),
                    drawQuarters(upright, colours) + stored + QStringList{photo}));
    QVERIFY(
        runTool(QStringLiteral("exiftool"),
                {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-n"),
                 QStringLiteral("-Orientation=%1").arg(orientation), photo}));
    session.answer({photo});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);

    const HeldPicture& picture =
        viewer->findChild<PictureArea*>(QStringLiteral("Image1"))->picture();
    QCOMPARE(picture.size(), upright);
    const QImage held = picture.decoded(upright);
    const Quarters onScreen = quarterColours(held, held.rect());
    QVERIFY2(near(onScreen, colours, 40), qPrintable(describe(onScreen)));

    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    QCOMPARE(messageShownBy(
                 [&] { viewer->findChild<QPushButton*>(QStringLiteral("Command3"))->click(); }),
             QString());
    QTRY_COMPARE_WITH_TIMEOUT(pdfsSince(start).size(), 1, 60000);
    const QString pdf = pdfsSince(start).constFirst();
    // Let cups-pdf finish writing before reading.
    QImage page;
    QTRY_VERIFY_WITH_TIMEOUT(!(page = renderedLandscape(pdf)).isNull(), 20000);
    QFile::remove(pdf);
    const QRect box = inkBox(page);
    QVERIFY(!box.isEmpty());
    const Quarters onPaper = quarterColours(page, box);
    QVERIFY2(near(onPaper, colours, 60), qPrintable(describe(onPaper)));
}

QTEST_MAIN(UprightTest)
#include "upright_test.moc"
