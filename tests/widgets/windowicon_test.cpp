#include <memory>
#include <optional>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "mainwindow/aboutwindow.h"
#include "tests/viewer/viewersession.h"
#include "viewer/viewerwindow.h"

namespace {

// How many pixels of the picture are not transparent.
int drawnPixels(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0;
    return drawn;
}

} // namespace

class WindowIconTest : public QObject {
    Q_OBJECT

  private slots:
    void everyWindowOffersSixteenAndThirtyTwoPixels();
};

// The window system picks the size it shows: 16 pixels in a title bar, 32 in a task switcher. A
// size the icon lacks is scaled from another, blurred or in blocks.
void WindowIconTest::everyWindowOffersSixteenAndThirtyTwoPixels() {
    ViewerSession session;
    session.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&session.main));
    AboutWindow about;
    session.findCard();
    session.answer({std::nullopt});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);

    for (QWidget* window : {static_cast<QWidget*>(&session.main), static_cast<QWidget*>(&about),
                            static_cast<QWidget*>(viewer.data())}) {
        const QIcon icon = window->windowIcon();
        const QString title = window->windowTitle();
        for (const int size : {16, 32}) {
            const QString row = QStringLiteral("%1, %2 px").arg(title).arg(size);
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(row));
            const QImage image = icon.pixmap(QSize(size, size)).toImage();
            QVERIFY2(image.size() == QSize(size, size), qPrintable(row));
            // A drawing that fills a good part of its square, not an empty one.
            QVERIFY2(drawnPixels(image) > size * size / 4, qPrintable(row));
        }
    }
}

QTEST_MAIN(WindowIconTest)
#include "windowicon_test.moc"
