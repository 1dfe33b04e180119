#include <algorithm>
#include <optional>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTest>
#include <QWidget>

#include "mainwindow/aboutwindow.h"
#include "tests/viewer/viewersession.h"
#include "tests/widgets/contrast.h"
#include "viewer/viewerwindow.h"

namespace {

// A dark desktop theme's colours (GTK's Adwaita dark): light text on dark grey.
QPalette darkPalette() {
    const QColor window(0x35, 0x35, 0x35), text(0xee, 0xee, 0xec), base(0x2d, 0x2d, 0x2d);
    QPalette palette(window, window);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::ToolTipText, QPalette::BrightText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x91, 0x91, 0x90));
    return palette;
}

// The window's picture of the control's area.
QImage grabArea(QWidget& window, QWidget& control) {
    return window.grab(QRect(control.mapTo(&window, QPoint()), control.size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The lowest contrast of the control's text against what lies behind it, from two grabs of its
// area: with its text and without. The pixels that differ are the text's; the text's colour is
// that of the one that stands out most from its ground, and it is set against every pixel of
// the ground within the box that the text covers. Nothing when the control shows no text.
std::optional<double> textContrast(QWidget& window, QWidget& control) {
    // Unseen by the program: a changed search text would start a fresh search.
    const QSignalBlocker unseen(control);
    const QVariant text = control.property("text");
    const QImage with = grabArea(window, control);
    control.setProperty("text", QString());
    const QImage without = grabArea(window, control);
    control.setProperty("text", text);
    QRect box;
    QColor textColour;
    double strongest = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            box |= QRect(x, y, 1, 1);
            const double c = contrast(with.pixelColor(x, y), without.pixelColor(x, y));
            if (c > strongest) {
                strongest = c;
                textColour = with.pixelColor(x, y);
            }
        }
    if (box.isEmpty())
        return std::nullopt;
    double lowest = strongest;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            lowest = std::min(lowest, contrast(textColour, without.pixelColor(x, y)));
    return lowest;
}

} // namespace

class TextContrastTest : public QObject {
    Q_OBJECT

  private slots:
    void everyTextStandsOutFromItsGround_data();
    void everyTextStandsOutFromItsGround();
};

void TextContrastTest::everyTextStandsOutFromItsGround_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("switched");
    QTest::newRow("light palette") << false << false;
    QTest::newRow("dark palette") << true << false;
    QTest::newRow("dark palette chosen while the windows are open") << true << true;
}

// Each window in the states that show all its texts: the main window after a search that
// found a card and after the next, which found no further one. Disabled controls are left out:
// their text is drawn dim on purpose. The line edits hold their text unselected and without the
// focus: a selection is drawn in the theme's own two colours.
void TextContrastTest::everyTextStandsOutFromItsGround() {
    QFETCH(bool, dark);
    QFETCH(bool, switched);
    const QPalette light = QApplication::palette();
    const auto restore = qScopeGuard([light] { QApplication::setPalette(light); });
    if (dark && !switched)
        QApplication::setPalette(darkPalette());

    ViewerSession session;
    session.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&session.main));
    session.findCard();
    session.answer({std::nullopt});
    QPointer<ViewerWindow> viewer = session.openViewer();
    QVERIFY(viewer);
    AboutWindow about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    if (switched) {
        QApplication::setPalette(darkPalette());
        // Qt hands a new application palette to the widgets through the event loop.
        QVERIFY(QTest::qWaitFor([&] {
            return session.main.palette().color(QPalette::Window) ==
                   darkPalette().color(QPalette::Window);
        }));
    }

    QStringList measured;
    QStringList tooFaint;
    const auto measure = [&](QWidget& window) {
        window.findChild<QPushButton*>()->setFocus();
        for (QWidget* control : window.findChildren<QWidget*>()) {
            if (!control->isVisible() || !control->isEnabled() || control->size().isEmpty() ||
                control->property("text").toString().isEmpty())
                continue;
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->deselect();
            const std::optional<double> lowest = textContrast(window, *control);
            const QString row = QStringLiteral("%1 %2: %3")
                                    .arg(window.windowTitle(), control->objectName())
                                    .arg(lowest.value_or(0), 0, 'f', 2);
            if (!lowest || *lowest < 4.5)
                tooFaint << row;
            measured << window.windowTitle() + QStringLiteral(" ") + control->objectName();
        }
    };
    measure(session.main);
    session.findCard();
    QVERIFY(session.main.findChild<QWidget*>("Label3")->isVisible());
    measure(session.main);
    measure(about);
    measure(*viewer);
    QVERIFY2(tooFaint.isEmpty(), qPrintable(tooFaint.join(u", ")));
    measured.removeDuplicates();
    measured.sort();
    // Every text of the three windows was measured, none left out by chance.
    QCOMPARE(
        measured,
        QStringList({"Info Command1", "Info Label1", "Info Label2", "Reriruzazavariv Check1",
                     "Reriruzazavariv Command1", "Reriruzazavariv Command2",
                     "Reriruzazavariv Label1", "Reriruzazavariv Label2", "Reriruzazavariv Label3",
                     "Reriruzazavariv Text1", "Reriruzazavariv Text2", "Reriruzazavariv Text3",
                     "Viewer Command1", "Viewer Command2", "Viewer Command3", "Viewer Label1",
                     "Viewer Label2", "Viewer Text1", "Viewer Text2"}));
}

QTEST_MAIN(TextContrastTest)
#include "textcontrast_test.moc"
