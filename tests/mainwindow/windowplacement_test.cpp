#include <QTest>

#include "mainwindow/windowplacement.h"

Q_DECLARE_METATYPE(QRect)

class WindowPlacementTest : public QObject {
    Q_OBJECT
  private slots:
    void besideWindow_data();
    void besideWindow();
};

// The main window's and the viewer's frames as they are at 96 dpi.
constexpr QSize mainFrame(308, 211);
constexpr QSize viewerFrame(738, 444);

void WindowPlacementTest::besideWindow_data() {
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("mainMovedTo");
    QTest::addColumn<QPoint>("viewerAt");
    const QRect screen(0, 0, 1280, 1024);
    QTest::newRow("right, top edges level")
        << QPoint(100, 100) << screen << QPoint(100, 100) << QPoint(408, 100);
    QTest::newRow("right, slid up to stay on screen")
        << QPoint(100, 800) << screen << QPoint(100, 800) << QPoint(408, 580);
    QTest::newRow("right, slid down below a panel")
        << QPoint(100, 0) << QRect(0, 30, 1280, 994) << QPoint(100, 0) << QPoint(408, 30);
    QTest::newRow("below, slid left")
        << QPoint(700, 100) << screen << QPoint(700, 100) << QPoint(542, 311);
    QTest::newRow("left") << QPoint(1000, 100) << QRect(0, 0, 1280, 600) << QPoint(1000, 100)
                          << QPoint(262, 100);
    QTest::newRow("above") << QPoint(500, 600) << QRect(0, 0, 1280, 800) << QPoint(500, 600)
                           << QPoint(500, 156);
    QTest::newRow("centred on the screen: the main window moves left")
        << QPoint(486, 408) << screen << QPoint(234, 408) << QPoint(542, 408);
    QTest::newRow("too narrow for both: the main window moves up")
        << QPoint(100, 300) << QRect(0, 0, 800, 700) << QPoint(62, 45) << QPoint(62, 256);
    QTest::newRow("too small for both: the viewer inside the screen")
        << QPoint(246, 194) << QRect(0, 0, 800, 600) << QPoint(246, 194) << QPoint(62, 156);
    QTest::newRow("narrower than the viewer: from the area's left")
        << QPoint(100, 50) << QRect(64, 0, 700, 500) << QPoint(100, 50) << QPoint(64, 50);
}

void WindowPlacementTest::besideWindow() {
    QFETCH(QPoint, mainAt);
    QFETCH(QRect, available);
    QFETCH(QPoint, mainMovedTo);
    QFETCH(QPoint, viewerAt);
    const SideBySide placed = ::besideWindow(QRect(mainAt, mainFrame), viewerFrame, available);
    QCOMPARE(placed.first, mainMovedTo);
    QCOMPARE(placed.second, viewerAt);
}

QTEST_APPLESS_MAIN(WindowPlacementTest)
#include "windowplacement_test.moc"
