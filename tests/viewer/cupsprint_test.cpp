#include <csignal>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include "tests/viewer/printableorigin.h"
#include "tests/viewer/printedpage.h"
#include "tests/viewer/viewersession.h"
#include "viewer/cardprinting.h"
#include "viewer/viewerwindow.h"

// Runs under with-cups: a CUPS server of its own whose default printer is a cups-pdf queue.
namespace {

QPushButton* printButton(ViewerWindow* viewer) {
    return viewer->findChild<QPushButton*>(QStringLiteral("Command3"));
}

QStringList pdfsSince(const QDateTime& start) {
    QStringList written;
    const QDir out(qEnvironmentVariable("CUPS_PDF_OUT"));
    for (const QFileInfo& file : out.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        if (file.lastModified() >= start)
            written << file.absoluteFilePath();
    return written;
}

bool near(double a, double b) {
    return std::abs(a - b) < 1;
}

// The program's one message box, as messageShownBy tells it.
QString printFailure() {
    return QStringLiteral("Druckfehler|Fehler beim Drucken|%1|%2")
        .arg(int(QMessageBox::Critical))
        .arg(int(QMessageBox::Ok));
}

} // namespace

class CupsPrintTest : public QObject {
    Q_OBJECT

  private slots:
    void printsEachPressOnItsOwnPage();
    void failsWithTheMessage_data();
    void failsWithTheMessage();
    // Last: it stops this run's print server.
    void serverStoppedWhilePrinting();
};

void CupsPrintTest::printsEachPressOnItsOwnPage() {
    QVERIFY2(!QPrinterInfo::defaultPrinter().isNull(), "the test server's PDF queue");
    ViewerSession session;
    session.findCard();
    QImage dark(400, 210, QImage::Format_RGB32);
    dark.fill(Qt::black);
    const QString picture = session.path(QStringLiteral("123.png"));
    QVERIFY(dark.save(picture));
    session.answer({picture});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);

    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), QString());
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), QString());
    QTRY_COMPARE_WITH_TIMEOUT(pdfsSince(start).size(), 2, 60000);

    const QPointF origin = printableOriginMm();
    for (const QString& pdf : pdfsSince(start)) {
        // Let cups-pdf finish writing before reading.
        QTRY_VERIFY_WITH_TIMEOUT(measurePdf(pdf).has_value(), 20000);
        const PrintedPage page = *measurePdf(pdf);
        const QRectF ink = page.inkMm;
        const QString seen = QStringLiteral("%1 x %2 page, ink %3,%4 %5 x %6")
                                 .arg(page.paperMm.width())
                                 .arg(page.paperMm.height())
                                 .arg(ink.left())
                                 .arg(ink.top())
                                 .arg(ink.width())
                                 .arg(ink.height());
        if (near(page.paperMm.width(), 297)) {
            QVERIFY2(near(page.paperMm.height(), 210), qPrintable(seen));
            QVERIFY2(near(ink.left(), origin.x() + 20) && near(ink.top(), origin.y() + 20) &&
                         near(ink.width(), 200) && near(ink.height(), 105),
                     qPrintable(seen));
        } else {
            // Turned into a portrait page: the landscape page's left edge is now at the bottom.
            QVERIFY2(near(page.paperMm.width(), 210) && near(page.paperMm.height(), 297),
                     qPrintable(seen));
            QVERIFY2(near(ink.left(), origin.y() + 20) &&
                         near(ink.bottom(), 297 - origin.x() - 20) && near(ink.width(), 105) &&
                         near(ink.height(), 200),
                     qPrintable(seen));
        }
        QFile::remove(pdf);
    }
}

void CupsPrintTest::failsWithTheMessage_data() {
    QTest::addColumn<bool>("choosePicture");
    QTest::addColumn<QString>("width");
    QTest::newRow("empty picture area") << false << "200";
    QTest::newRow("width abc") << true << "abc";
}

void CupsPrintTest::failsWithTheMessage() {
    QFETCH(bool, choosePicture);
    QFETCH(QString, width);
    ViewerSession session;
    session.findCard();
    const QString picture = session.writePicture(QStringLiteral("123.jpg"), QSize(400, 210));
    session.answer({choosePicture ? std::optional(picture) : std::nullopt});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    viewer->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(width);
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), printFailure());
}

// The printer is found while the server runs; the page is handed over after it has gone.
void CupsPrintTest::serverStoppedWhilePrinting() {
    ViewerSession session;
    session.findCard();
    session.answer({session.writePicture(QStringLiteral("123.jpg"), QSize(400, 210))});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    QVERIFY2(!info.isNull(), "the test server's PDF queue");
    QPrinter printer(info, QPrinter::HighResolution);

    QCOMPARE(kill(qEnvironmentVariableIntValue("CUPSD_PID"), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(qEnvironmentVariable("CUPS_SERVER")), 20000);
    QImage dark(400, 210, QImage::Format_RGB32);
    dark.fill(Qt::black);
    QVERIFY(!printCard(printer, dark, QStringLiteral("200"), QStringLiteral("105")));
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), printFailure());
    QVERIFY(viewer);
}

QTEST_MAIN(CupsPrintTest)
#include "cupsprint_test.moc"
