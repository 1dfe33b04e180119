#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include "tests/viewer/printedpage.h"
#include "viewer/cardprinting.h"
#include "viewer/pictureloading.h"

namespace {

QImage solid(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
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
    void printsOnAPdfPage_data();
    void printsOnAPdfPage();
    void printsNothingOnFailure_data();
    void printsNothingOnFailure();
    void loadsAndPrintsAFullSizeScan();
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
    QVERIFY(printCard(printer, solid(picture), width, height));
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
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::newRow("empty picture area") << QImage() << "200"
                                        << "105";
    QTest::newRow("width abc") << solid(QSize(40, 20)) << "abc"
                               << "105";
    QTest::newRow("height empty") << solid(QSize(40, 20)) << "200"
                                  << "";
}

void PrintingTest::printsNothingOnFailure() {
    QFETCH(QImage, picture);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, pdf, 0);
    QVERIFY(!printCard(printer, picture, width, height));
    QVERIFY2(!QFile::exists(pdf), "no page goes out");
}

// 9000 x 9000 decodes to 310 MB, over the 128 MB that Debian's Qt allows by default.
void PrintingTest::loadsAndPrintsAFullSizeScan() {
    QImageReader::setAllocationLimit(128);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scan.jpg"));
    QVERIFY(solid(QSize(9000, 9000)).save(file, "JPEG"));
    const QImage scan = loadPicture(file);
    QCOMPARE(scan.size(), QSize(9000, 9000));

    const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, pdf, 0);
    QVERIFY(printCard(printer, scan, QStringLiteral("200"), QStringLiteral("105")));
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
