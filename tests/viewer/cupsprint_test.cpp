#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "tests/viewer/printableorigin.h"
#include "tests/viewer/printedpage.h"
#include "tests/viewer/viewersession.h"
#include "viewer/viewerwindow.h"

// Runs under with-cups: a CUPS server of its own whose default printer is a cups-pdf queue.
namespace {

QPushButton* printButton(ViewerWindow* viewer) {
    return viewer->findChild<QPushButton*>(QStringLiteral("Command3"));
}

// The PDFs in cups-pdf's folder that are not among before (all of them without it).
QStringList pdfsBeyond(const QStringList& before = {}) {
    QStringList written;
    const QDir out(qEnvironmentVariable("CUPS_PDF_OUT"));
    for (const QFileInfo& file : out.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        if (!before.contains(file.absoluteFilePath()))
            written << file.absoluteFilePath();
    return written;
}

// Within the measure's error, yet close enough to tell 10 pt margins from 12 pt ones.
bool near(double a, double b) {
    return std::abs(a - b) < 0.4;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("failed: ") + program + process.readAllStandardError();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// No job waits or runs on any queue: whatever was printed is out.
bool allJobsDone() {
    return run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).isEmpty();
}

// The system's default printer, as the program finds it.
void setDefaultQueue(const QString& queue) {
    QCOMPARE(run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}), QString());
}

// Empty when page shows the default card, 200 x 105 mm, 20 mm / 20 mm into the printable area
// of the queue's A4 landscape page; else what it shows.
QString misplaced(const PrintedPage& page, const LandscapePage& landscape) {
    const QPointF origin = landscape.printableOriginMm;
    const QRectF ink = page.inkMm;
    const QString seen = QStringLiteral("%1 x %2 page, ink %3,%4 %5 x %6, printable from %7,%8")
                             .arg(page.paperMm.width())
                             .arg(page.paperMm.height())
                             .arg(ink.left())
                             .arg(ink.top())
                             .arg(ink.width())
                             .arg(ink.height())
                             .arg(origin.x())
                             .arg(origin.y());
    const bool placed = near(page.paperMm.width(), 297)
                            ? near(page.paperMm.height(), 210) &&
                                  near(ink.left(), origin.x() + 20) &&
                                  near(ink.top(), origin.y() + 20) && near(ink.width(), 200) &&
                                  near(ink.height(), 105)
                            // Turned onto the upright sheet: Plus90 lays the page's left edge along
                            // the bottom, its top edge along the left; Minus90 its left edge along
                            // the top, its top along the right.
                            : near(page.paperMm.width(), 210) && near(page.paperMm.height(), 297) &&
                                  (landscape.plus90 ? near(ink.left(), origin.y() + 20) &&
                                                          near(ink.bottom(), 297 - origin.x() - 20)
                                                    : near(ink.right(), 210 - origin.y() - 20) &&
                                                          near(ink.top(), origin.x() + 20)) &&
                                  near(ink.width(), 105) && near(ink.height(), 200);
    return placed ? QString() : seen;
}

// A viewer showing a dark card picture, ready to print.
QPointer<ViewerWindow> openDarkCard(ViewerSession& session) {
    session.findCard();
    QImage dark(400, 210, QImage::Format_RGB32);
    dark.fill(Qt::black);
    const QString picture = session.path(QStringLiteral("123.png"));
    if (!dark.save(picture))
        return nullptr;
    session.answer({picture});
    return session.openViewer();
}

// Sends the print server on (SIGCONT) once seconds have passed, unless disarmed before: a test
// that a hung server would hold then fails on the time taken instead of hanging.
class ServerWatchdog {
  public:
    explicit ServerWatchdog(int seconds)
        : m_thread([this, seconds] {
              std::unique_lock lock(m_mutex);
              if (!m_disarmed.wait_for(lock, std::chrono::seconds(seconds),
                                       [this] { return m_done; }))
                  kill(qEnvironmentVariableIntValue("CUPSD_PID"), SIGCONT);
          }) {}
    ~ServerWatchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_disarmed.notify_one();
        m_thread.join();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_disarmed;
    bool m_done = false;
    std::thread m_thread;
};

// Where the print server listens; the program and the tools reach it through the proxy.
QString realServer;
QTemporaryDir proxyFolder;

// How the proxy answers the connections that open from now on (cupsproxy.py tells the modes).
void setProxyMode(const char* mode) {
    QFile file(proxyFolder.filePath(QStringLiteral("mode")));
    if (file.open(QIODevice::WriteOnly))
        file.write(mode);
}

// A PostScript queue whose PPD is the generic one with this A4 ImageableArea and, unless it is
// empty, this LandscapeOrientation; its jobs go to $CUPS_PS_OUT/queue.ps.
void addQueue(const QString& queue, const QByteArray& area, const QByteArray& turn) {
    QFile generic(qEnvironmentVariable("CUPS_PPD_DIR") + QStringLiteral("/PS.ppd"));
    QVERIFY(generic.open(QIODevice::ReadOnly));
    QByteArray ppd;
    for (const QByteArray& line : generic.readAll().split('\n')) {
        if (line.startsWith("*LandscapeOrientation:"))
            continue;
        ppd += line.startsWith("*ImageableArea A4/A4:") ? "*ImageableArea A4/A4: \"" + area + "\""
                                                        : line;
        ppd += '\n';
        if (line.startsWith("*PCFileName:") && !turn.isEmpty())
            ppd += "*LandscapeOrientation: " + turn + '\n';
    }
    const QString written = proxyFolder.filePath(queue + QStringLiteral(".ppd"));
    QFile file(written);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ppd);
    file.close();
    QCOMPARE(run(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                  QStringLiteral("file://") + qEnvironmentVariable("CUPS_PS_OUT") + u'/' + queue +
                      QStringLiteral(".ps"),
                  QStringLiteral("-P"), written}),
             QString());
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
    void initTestCase();
    void printsEachPressOnItsOwnPage();
    void placesTheCardFromThePrintableArea_data();
    void placesTheCardFromThePrintableArea();
    void refusesAnUnusablePrintableArea_data();
    void refusesAnUnusablePrintableArea();
    void failsWithTheMessage_data();
    void failsWithTheMessage();
    void typedSizeNeverWaitsForTheServer();
    void boundedAsAWhole_data();
    void boundedAsAWhole();
    void theAnswerToThePageDecides();
    void hungServerFailsInSecondsAndPrintsNothing();
    // Last: it ends this run's print server.
    void serverGoneWhilePrinting();
};

// Every print of this test goes through a proxy, which passes everything on as it comes unless
// a test tells it otherwise.
void CupsPrintTest::initTestCase() {
    realServer = qEnvironmentVariable("CUPS_SERVER");
    const QString proxy = proxyFolder.filePath(QStringLiteral("proxy.sock"));
    setProxyMode("pass");
    auto* process = new QProcess(this);
    process->start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(CUPS_PROXY), proxy, realServer,
                    proxyFolder.filePath(QStringLiteral("mode"))});
    QTRY_VERIFY_WITH_TIMEOUT(process->canReadLine(), 20000);
    QCOMPARE(process->readLine(), QByteArray("ready\n"));
    qputenv("CUPS_SERVER", QFile::encodeName(proxy));
}

void CupsPrintTest::printsEachPressOnItsOwnPage() {
    QVERIFY2(!QPrinterInfo::defaultPrinter().isNull(), "the test server's PDF queue");
    ViewerSession session;
    QPointer<ViewerWindow> viewer = openDarkCard(session);
    QVERIFY(viewer);

    const QStringList before = pdfsBeyond();
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), QString());
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), QString());
    QTRY_VERIFY_WITH_TIMEOUT(allJobsDone(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(pdfsBeyond(before).size(), 2, 20000);

    const auto landscape = landscapePage(QStringLiteral("PDF"));
    QVERIFY(landscape);
    for (const QString& pdf : pdfsBeyond(before)) {
        // The job is named by its card, and cups-pdf names the file by the job.
        QVERIFY2(QFileInfo(pdf).fileName().contains(QStringLiteral("Karte_123")), qPrintable(pdf));
        // Let cups-pdf finish writing before reading.
        QTRY_VERIFY_WITH_TIMEOUT(measurePdf(pdf).has_value(), 20000);
        const QString seen = misplaced(*measurePdf(pdf), *landscape);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QFile::remove(pdf);
    }
}

void CupsPrintTest::placesTheCardFromThePrintableArea_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QPointF>("originMm");
    // The queue, when the test makes it: the ImageableArea and the LandscapeOrientation of its PPD.
    QTest::addColumn<QByteArray>("area");
    QTest::addColumn<QByteArray>("turn");
    QTest::newRow("cups-pdf, the whole sheet")
        << "PDF" << QPointF(0, 0) << QByteArray() << QByteArray();
    QTest::newRow("US Letter by default")
        << "Letter" << QPointF(0, 0) << QByteArray() << QByteArray();
    QTest::newRow("generic PostScript, 12 pt")
        << "PS" << QPointF(4.23, 4.23) << QByteArray() << QByteArray();
    QTest::newRow("margins of four widths")
        << "Odd" << QPointF(7.06, 3.53) << QByteArray() << QByteArray();
    // Margins of 33, 43, 44.3 and 32.9 pt from the upright sheet's left, bottom, right and top
    // edge.
    const QByteArray four = "33 43 551 810";
    QTest::newRow("Plus90: from the sheet's bottom-left")
        << "Plus90" << QPointF(15.17, 11.64) << four << QByteArray("Plus90");
    QTest::newRow("Minus90: from the sheet's top-right")
        << "Minus90" << QPointF(11.25, 15.62) << four << QByteArray("Minus90");
    QTest::newRow("no turn named: CUPS's Minus90")
        << "Unnamed" << QPointF(11.25, 15.62) << four << QByteArray();
}

// Each queue's page measured, as its backend writes it, from the corner of the printable area
// that its PPD gives.
void CupsPrintTest::placesTheCardFromThePrintableArea() {
    QFETCH(QString, queue);
    QFETCH(QPointF, originMm);
    QFETCH(QByteArray, area);
    QFETCH(QByteArray, turn);
    if (!area.isEmpty())
        addQueue(queue, area, turn);
    const auto landscape = landscapePage(queue);
    QVERIFY(landscape);
    const QPointF origin = landscape->printableOriginMm;
    // The PPD read as the queue was set up, so that a misread one shows as such.
    QVERIFY2(std::abs(origin.x() - originMm.x()) < 0.01 &&
                 std::abs(origin.y() - originMm.y()) < 0.01,
             qPrintable(QStringLiteral("%1,%2").arg(origin.x()).arg(origin.y())));
    setDefaultQueue(queue);
    const auto restore = qScopeGuard([] { setDefaultQueue(QStringLiteral("PDF")); });
    ViewerSession session;
    QPointer<ViewerWindow> viewer = openDarkCard(session);
    QVERIFY(viewer);
    const QString postScript =
        qEnvironmentVariable("CUPS_PS_OUT") + u'/' + queue + QStringLiteral(".ps");
    QFile::remove(postScript);

    const QStringList before = pdfsBeyond();
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), QString());
    QTRY_VERIFY_WITH_TIMEOUT(allJobsDone(), 60000);
    QTemporaryDir work;
    QStringList written = pdfsBeyond(before);
    if (QFile::exists(postScript)) {
        const QString pdf = work.filePath(QStringLiteral("page.pdf"));
        QCOMPARE(run(QStringLiteral("ps2pdf"), {postScript, pdf}), QString());
        written << pdf;
    }
    QCOMPARE(written.size(), 1);
    const auto page = measurePdf(written[0]);
    QVERIFY(page);
    const QString seen = misplaced(*page, *landscape);
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    QFile::remove(written[0]);
}

// Queues whose A4 printable area cannot hold a card: "Fehler beim Drucken", nothing printed.
void CupsPrintTest::refusesAnUnusablePrintableArea_data() {
    QTest::addColumn<QByteArray>("area");
    QTest::newRow("empty") << QByteArray("300 20 300 802");
    QTest::newRow("inverted") << QByteArray("400 20 300 802");
    QTest::newRow("larger than the sheet") << QByteArray("-10 -10 605 852");
}

void CupsPrintTest::refusesAnUnusablePrintableArea() {
    QFETCH(QByteArray, area);
    const QString queue = QStringLiteral("Unusable");
    addQueue(queue, area, "Plus90");
    setDefaultQueue(queue);
    const auto restore = qScopeGuard([] { setDefaultQueue(QStringLiteral("PDF")); });
    ViewerSession session;
    QPointer<ViewerWindow> viewer = openDarkCard(session);
    QVERIFY(viewer);
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), printFailure());
    QVERIFY2(allJobsDone(), "no job");
}

void CupsPrintTest::failsWithTheMessage_data() {
    QTest::addColumn<bool>("choosePicture");
    QTest::addColumn<QString>("width");
    QTest::newRow("empty picture area") << false << "200";
    QTest::newRow("width abc") << true << "abc";
    QTest::newRow("width 1e11, beyond the device") << true << "1e11";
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

// A size that cannot be printed is refused before the server is asked anything: with the server
// stopped, the message comes at once.
void CupsPrintTest::typedSizeNeverWaitsForTheServer() {
    ViewerSession session;
    QPointer<ViewerWindow> viewer = openDarkCard(session);
    QVERIFY(viewer);
    viewer->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("1e300"));
    const pid_t server = qEnvironmentVariableIntValue("CUPSD_PID");
    QCOMPARE(kill(server, SIGSTOP), 0);
    const auto goOn = qScopeGuard([server] { kill(server, SIGCONT); });
    QElapsedTimer pressed;
    pressed.start();
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), printFailure());
    QCOMPARE_LT(pressed.elapsed(), 3000);
}

void CupsPrintTest::boundedAsAWhole_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("each answer 4.5 s late") << QByteArray("late");
    QTest::newRow("answers trickling, 64 bytes every 4 s") << QByteArray("trickle");
}

// From the press to the message within 10 s, however the server spreads its answers; and what
// was cut short is never printed.
void CupsPrintTest::boundedAsAWhole() {
    QFETCH(QByteArray, mode);
    ViewerSession session;
    QPointer<ViewerWindow> viewer = openDarkCard(session);
    QVERIFY(viewer);
    const QStringList before = pdfsBeyond();
    setProxyMode(mode.constData());
    const auto pass = qScopeGuard([] { setProxyMode("pass"); });
    QElapsedTimer pressed;
    pressed.start();
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), printFailure());
    QCOMPARE_LE(pressed.elapsed(), 10000);
    setProxyMode("pass");
    QTRY_VERIFY_WITH_TIMEOUT(allJobsDone(), 60000);
    QCOMPARE(pdfsBeyond(before), QStringList());
}

// The server takes the page and then refuses it: a failure, not a print.
void CupsPrintTest::theAnswerToThePageDecides() {
    ViewerSession session;
    QPointer<ViewerWindow> viewer = openDarkCard(session);
    QVERIFY(viewer);
    const QStringList before = pdfsBeyond();
    setProxyMode("refuse-document");
    const auto pass = qScopeGuard([] { setProxyMode("pass"); });
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), printFailure());
    setProxyMode("pass");
    QTRY_VERIFY_WITH_TIMEOUT(allJobsDone(), 60000);
    for (const QString& pdf : pdfsBeyond(before))
        QFile::remove(pdf);
}

// The server stopped, not gone, as the button is pressed: the failure shows within seconds,
// and once the server goes on, the failed press has put nothing on paper. The next press
// prints its one page.
void CupsPrintTest::hungServerFailsInSecondsAndPrintsNothing() {
    ViewerSession session;
    QPointer<ViewerWindow> viewer = openDarkCard(session);
    QVERIFY(viewer);
    const QStringList before = pdfsBeyond();
    const pid_t server = qEnvironmentVariableIntValue("CUPSD_PID");
    QCOMPARE(kill(server, SIGSTOP), 0);
    const auto goOn = qScopeGuard([server] { kill(server, SIGCONT); });
    QElapsedTimer pressed;
    pressed.start();
    QString shown;
    {
        const ServerWatchdog watchdog(20);
        shown = messageShownBy([&] { printButton(viewer)->click(); });
    }
    QVERIFY2(pressed.elapsed() < 15000, qPrintable(QString::number(pressed.elapsed())));
    QCOMPARE(shown, printFailure());

    QCOMPARE(kill(server, SIGCONT), 0);
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), QString());
    QTRY_VERIFY_WITH_TIMEOUT(allJobsDone(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!pdfsBeyond(before).isEmpty(), 20000);
    QCOMPARE(pdfsBeyond(before).size(), 1);
    for (const QString& pdf : pdfsBeyond(before))
        QFile::remove(pdf);
}

// The printer is found while the server runs; by the press it has gone.
void CupsPrintTest::serverGoneWhilePrinting() {
    ViewerSession session;
    session.findCard();
    session.answer({session.writePicture(QStringLiteral("123.jpg"), QSize(400, 210))});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    QVERIFY2(!QPrinterInfo::defaultPrinter().isNull(), "the test server's PDF queue");

    QCOMPARE(kill(qEnvironmentVariableIntValue("CUPSD_PID"), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(realServer), 20000);
    QCOMPARE(messageShownBy([&] { printButton(viewer)->click(); }), printFailure());
    QVERIFY(viewer);
}

QTEST_MAIN(CupsPrintTest)
#include "cupsprint_test.moc"
