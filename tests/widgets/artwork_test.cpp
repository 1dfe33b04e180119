
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTest>

#include "tests/widgets/contrast.h"
#include "widgets/artwork.h"

namespace {

// The box around the icon's pixels that stand out from a panel of this colour, at the 3:1
// contrast that a shape needs to be seen.
QRect visibleBox(int size, QColor panel) {
    QImage shown(size, size, QImage::Format_RGB32);
    shown.fill(panel);
    QPainter(&shown).drawImage(0, 0, programIconImage(size));
    QRect box;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (contrast(shown.pixelColor(x, y), panel) >= 3.0)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT
  private slots:
    void iconStandsOutOnDarkAndLightPanels_data();
    void iconStandsOutOnDarkAndLightPanels();
};

void ArtworkTest::iconStandsOutOnDarkAndLightPanels_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 256})
        QTest::addRow("%d px", size) << size;
}

// On a dark panel the whole tube, outline and pins included, shows at least as far as on a
// white one, where the dark outline and the pins mark its edge down to the pins' ends.
void ArtworkTest::iconStandsOutOnDarkAndLightPanels() {
    QFETCH(int, size);
    const QRect onWhite = visibleBox(size, Qt::white);
    QVERIFY(onWhite.height() >= size * 0.9);
    for (QColor panel : {QColor(0x30, 0x30, 0x30), QColor(0x50, 0x50, 0x50)}) {
        const QRect onDark = visibleBox(size, panel);
        QVERIFY2(onDark.contains(onWhite),
                 qPrintable(QStringLiteral("on %1: %2,%3 %4x%5 shown, %6,%7 %8x%9 on white")
                                .arg(panel.name())
                                .arg(onDark.x())
                                .arg(onDark.y())
                                .arg(onDark.width())
                                .arg(onDark.height())
                                .arg(onWhite.x())
                                .arg(onWhite.y())
                                .arg(onWhite.width())
                                .arg(onWhite.height())));
    }
}

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
