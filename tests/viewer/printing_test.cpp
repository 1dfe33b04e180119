#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include "tests/processmemory.h"
#include "tests/viewer/printedpage.h"
#include "viewer/cardprinting.h"
#include "viewer/heldpicture.h"

Q_DECLARE_METATYPE(LandscapeTurn)

namespace {

QImage solid(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// A black picture of size as the viewer holds it, from a file in dir.
HeldPicture held(const QTemporaryDir& dir, QSize size) {
    const QString file = dir.filePath(QStringLiteral("picture.png"));
    return solid(size).save(file) ? HeldPicture::fromFile(file) : HeldPicture();
}

// A PDF printer as the program sets up a real one, with the paper's printable area starting
// marginMm in from each edge.
void setUpPdf(QPrinter& printer, const QString& path, double marginMm) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm),
                           QPageLayout::Millimeter);
}

} // namespace

class PrintingTest : public QObject {
    Q_OBJECT

  private slots:
    void placesTheCard_data();
    void placesTheCard();
    void refusesSizes_data();
    void refusesSizes();
    void refusesSizesBeyondTheDevice_data();
    void refusesSizesBeyondTheDevice();
    void placesTheLandscapePageByTheQueuesTurn_data();
    void placesTheLandscapePageByTheQueuesTurn();
    void refusesUnusablePrintableAreas_data();
    void refusesUnusablePrintableAreas();
    void printsOnAPdfPage_data();
    void printsOnAPdfPage();
    void printsNothingOnFailure_data();
    void printsNothingOnFailure();
    void printsA200MegapixelPhotoAtThePrintersResolution();
};

void PrintingTest::placesTheCard_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QRectF>("area");

    const double d = 1200 / 25.4;
    QTest::newRow("defaults at 1200 dpi")
        << "200"
        << "105" << 1200.0 << QRectF(20 * d, 20 * d, 200 * d, 105 * d);
    QTest::newRow("one inch is the resolution")
        << "25.4"
        << "50.8" << 300.0 << QRectF(20 * 300 / 25.4, 20 * 300 / 25.4, 300, 600);
    QTest::newRow("decimal comma")
        << "150,5"
        << "150,5" << 1200.0 << QRectF(20 * d, 20 * d, 150.5 * d, 150.5 * d);
    QTest::newRow("decimal point") << "150.5"
                                   << "0.5" << 1200.0 << QRectF(20 * d, 20 * d, 150.5 * d, 0.5 * d);
    QTest::newRow("surrounding spaces")
        << " 150 "
        << "\t105 " << 1200.0 << QRectF(20 * d, 20 * d, 150 * d, 105 * d);
    QTest::newRow("beyond the sheet kept")
        << "400"
        << "300" << 1200.0 << QRectF(20 * d, 20 * d, 400 * d, 300 * d);
}

void PrintingTest::placesTheCard() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(double, dpi);
    QFETCH(QRectF, area);
    const auto placed = printArea(width, height, dpi);
    QVERIFY(placed);
    QCOMPARE(placed->left(), area.left());
    QCOMPARE(placed->top(), area.top());
    QCOMPARE(placed->width(), area.width());
    QCOMPARE(placed->height(), area.height());
}

void PrintingTest::refusesSizes_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces only") << "   ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("number with unit") << "200mm";
    QTest::newRow("two separators") << "1,5.5";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("infinite") << "inf";
    QTest::newRow("not a number") << "nan";
    QTest::newRow("overflow") << "1e999";
}

void PrintingTest::refusesSizes() {
    QFETCH(QString, text);
    QCOMPARE(millimetres(text), std::nullopt);
    QVERIFY2(!printArea(text, QStringLiteral("105"), 1200), "as width");
    QVERIFY2(!printArea(QStringLiteral("200"), text, 1200), "as height");
}

void PrintingTest::refusesSizesBeyondTheDevice_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("dpi");
    // Numbers, but no size a device can draw: the PDF writer wrapped the first two and wrote
    // no number for the last.
    QTest::newRow("1e11, over 2^31 units") << "1e11" << 1200.0;
    QTest::newRow("1e300") << "1e300" << 1200.0;
    QTest::newRow("1e-300, rounds to no unit") << "1e-300" << 1200.0;
    QTest::newRow("just over 2^31 units at 72 dpi") << "757600000" << 72.0;
    QTest::newRow("under half a unit") << "0.02" << 600.0;
}

void PrintingTest::refusesSizesBeyondTheDevice() {
    QFETCH(QString, text);
    QFETCH(double, dpi);
    QVERIFY(millimetres(text));
    QVERIFY2(!printArea(text, QStringLiteral("105"), dpi), "as width");
    QVERIFY2(!printArea(QStringLiteral("200"), text, dpi), "as height");
    // The largest and the smallest that are kept.
    QVERIFY(printArea(QStringLiteral("757500000"), QStringLiteral("105"), 72));
    QVERIFY(printArea(QStringLiteral("0.03"), QStringLiteral("105"), 600));
}

void PrintingTest::placesTheLandscapePageByTheQueuesTurn_data() {
    QTest::addColumn<LandscapeTurn>("turn");
    QTest::addColumn<QMarginsF>("landscape");
    // The upright sheet's margins: 1 left, 2 top, 3 right, 4 bottom.
    QTest::newRow("Plus90: its top-left at the sheet's bottom-left")
        << LandscapeTurn::Plus90 << QMarginsF(4, 1, 2, 3);
    QTest::newRow("Minus90: its top-left at the sheet's top-right")
        << LandscapeTurn::Minus90 << QMarginsF(2, 3, 4, 1);
}

void PrintingTest::placesTheLandscapePageByTheQueuesTurn() {
    QFETCH(LandscapeTurn, turn);
    QFETCH(QMarginsF, landscape);
    QCOMPARE(landscapeMarginsMm(QMarginsF(1, 2, 3, 4), turn), std::optional(landscape));
}

void PrintingTest::refusesUnusablePrintableAreas_data() {
    QTest::addColumn<QMarginsF>("upright");
    QTest::newRow("empty across") << QMarginsF(100, 10, 110, 10);
    QTest::newRow("empty down") << QMarginsF(10, 150, 10, 147);
    QTest::newRow("inverted") << QMarginsF(150, 10, 150, 10);
    QTest::newRow("a fraction of a millimetre, as a PPD's empty area")
        << QMarginsF(105.83, 10, 104.07, 10);
    QTest::newRow("too narrow for the card's corner") << QMarginsF(95, 10, 96, 10);
    QTest::newRow("beyond the left edge") << QMarginsF(-5, 10, 10, 10);
    QTest::newRow("beyond the bottom edge") << QMarginsF(10, 10, 10, -1);
}

void PrintingTest::refusesUnusablePrintableAreas() {
    QFETCH(QMarginsF, upright);
    QCOMPARE(landscapeMarginsMm(upright, LandscapeTurn::Plus90), std::nullopt);
    QCOMPARE(landscapeMarginsMm(upright, LandscapeTurn::Minus90), std::nullopt);
    // Just room for the card's corner.
    QVERIFY(landscapeMarginsMm(QMarginsF(95, 10, 94.9, 10), LandscapeTurn::Plus90));
}

void PrintingTest::printsOnAPdfPage_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<double>("marginMm");
    QTest::addColumn<QRectF>("inkMm");

    QTest::newRow("defaults") << QSize(400, 210) << "200"
                              << "105" << 0.0 << QRectF(20, 20, 200, 105);
    QTest::newRow("non-square stretched square") << QSize(500, 120) << "150"
                                                 << "150" << 0.0 << QRectF(20, 20, 150, 150);
    QTest::newRow("from the printable area") << QSize(400, 210) << "200"
                                             << "105" << 10.0 << QRectF(30, 30, 200, 105);
    QTest::newRow("beyond the sheet cut off") << QSize(400, 210) << "400"
                                              << "105" << 0.0 << QRectF(20, 20, 277, 105);
}

void PrintingTest::printsOnAPdfPage() {
    QFETCH(QSize, picture);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(double, marginMm);
    QFETCH(QRectF, inkMm);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, pdf, marginMm);
    QVERIFY(printCard(printer, held(dir, picture), width, height, 600));
    QCOMPARE(printer.resolution(), 1200);

    const auto page = measurePdf(pdf);
    QVERIFY(page);
    QVERIFY2(std::abs(page->paperMm.width() - 297) < 1 &&
                 std::abs(page->paperMm.height() - 210) < 1,
             "A4 landscape");
    const QRectF ink = page->inkMm;
    QVERIFY2(std::abs(ink.left() - inkMm.left()) < 1, qPrintable(QString::number(ink.left())));
    QVERIFY2(std::abs(ink.top() - inkMm.top()) < 1, qPrintable(QString::number(ink.top())));
    QVERIFY2(std::abs(ink.width() - inkMm.width()) < 1, qPrintable(QString::number(ink.width())));
    QVERIFY2(std::abs(ink.height() - inkMm.height()) < 1,
             qPrintable(QString::number(ink.height())));
}

void PrintingTest::printsNothingOnFailure_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::newRow("empty picture area") << QSize() << "200"
                                        << "105";
    QTest::newRow("width abc") << QSize(40, 20) << "abc"
                               << "105";
    QTest::newRow("height empty") << QSize(40, 20) << "200"
                                  << "";
    QTest::newRow("width 1e11") << QSize(40, 20) << "1e11"
                                << "105";
}

void PrintingTest::printsNothingOnFailure() {
    QFETCH(QSize, picture);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, pdf, 0);
    QVERIFY(!printCard(printer, picture.isValid() ? held(dir, picture) : HeldPicture(), width,
                       height, 600));
    QVERIFY2(!QFile::exists(pdf), "no page goes out");
}

// A 200-megapixel phone photo, 16320 x 12240, decodes whole to 800 MB, over the limit: it is
// shown from a decode at the screen's size and printed from one at the printer's resolution.
void PrintingTest::printsA200MegapixelPhotoAtThePrintersResolution() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photo.jpg"));
    QImage grey(16320, 12240, QImage::Format_Grayscale8);
    grey.fill(0);
    QVERIFY(grey.save(file, "JPEG"));
    grey = QImage();
    HeldPicture photo;
    QImage shown;
    // Shown at the picture area's size: the file's bytes and a decode at 1/8.
    const std::size_t rise = peakMemoryRise([&] {
        photo = HeldPicture::fromFile(file);
        shown = photo.decoded(QSizeF(719, 359));
    });
    QCOMPARE(photo.size(), QSize(16320, 12240));
    QCOMPARE(shown.size(), QSize(719, 359));
    QCOMPARE_LE(rise, std::size_t(QFileInfo(file).size()) + (std::size_t(64) << 20));
    // 200 x 105 mm at 600 dpi.
    QCOMPARE(photo.decoded(QSizeF(4724.4, 2480.4)).size(), QSize(4725, 2481));

    const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, pdf, 0);
    QVERIFY(printCard(printer, photo, QStringLiteral("200"), QStringLiteral("105"), 600));
    const auto page = measurePdf(pdf);
    QVERIFY(page);
    const QRectF ink = page->inkMm;
    QVERIFY2(std::abs(ink.left() - 20) < 1 && std::abs(ink.top() - 20) < 1 &&
                 std::abs(ink.width() - 200) < 1 && std::abs(ink.height() - 105) < 1,
             qPrintable(QStringLiteral("%1,%2 %3 x %4")
                            .arg(ink.left())
                            .arg(ink.top())
                            .arg(ink.width())
                            .arg(ink.height())));
}

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
