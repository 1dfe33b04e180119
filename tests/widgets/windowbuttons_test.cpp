#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "mainwindow/aboutwindow.h"
#include "tests/viewer/viewersession.h"
#include "viewer/viewerwindow.h"

namespace {

// Wayland gives Qt no activation of its own, and QTest's wait for an active window there only
// waits for it to be on screen.
bool becomesActive(QWidget* window) {
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 20000);
}

} // namespace

// Run on Wayland (tools/with-wayland), where Qt's own title bar offers a maximise and a minimise
// button to every window, and pressing one asks for that state as done here.
class WindowButtonsTest : public QObject {
    Q_OBJECT

  private slots:
    void refusedStateGivesTheWindowBack_data();
    void refusedStateGivesTheWindowBack();
};

void WindowButtonsTest::refusedStateGivesTheWindowBack_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("main window maximised") << "Reriruzazavariv" << Qt::WindowMaximized;
    QTest::newRow("About window maximised") << "Info" << Qt::WindowMaximized;
    QTest::newRow("About window minimised") << "Info" << Qt::WindowMinimized;
    QTest::newRow("viewer maximised") << "Viewer" << Qt::WindowMaximized;
    QTest::newRow("viewer minimised") << "Viewer" << Qt::WindowMinimized;
}

void WindowButtonsTest::refusedStateGivesTheWindowBack() {
    QFETCH(QString, window);
    QFETCH(Qt::WindowState, state);
    ViewerSession session;
    session.main.show();
    QVERIFY(becomesActive(&session.main));
    QPointer<QWidget> shown = &session.main;
    std::unique_ptr<AboutWindow> about;
    if (window == u"Info") {
        about = std::make_unique<AboutWindow>();
        about->show();
        QVERIFY(becomesActive(about.get()));
        shown = about.get();
    } else if (window == u"Viewer") {
        session.findCard();
        session.answer({std::nullopt});
        shown = session.openViewer();
        QVERIFY(shown && becomesActive(shown));
    }
    QCOMPARE(shown->windowTitle(), window);
    const QSize size = shown->size();

    QSignalSpy visibility(shown->windowHandle(), &QWindow::visibleChanged);
    shown->windowHandle()->setWindowStates(state);
    // Shown afresh, a new window to the compositor, and active again.
    QVERIFY(QTest::qWaitFor([&] { return visibility.size() == 2; }));
    QVERIFY(becomesActive(shown));
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
    QCOMPARE(shown->size(), size);
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    WindowButtonsTest test;
    const int failed = QTest::qExec(&test, argc, argv);
    // Qt 6.4's Wayland client can hang for ever as it shuts down, joining an event thread that
    // libwayland holds in wl_display_read_events for a reader that never reads; the verdict is in
    // by then, so the test ends without that shutdown.
    std::fflush(nullptr);
    std::_Exit(failed);
}
#include "windowbuttons_test.moc"
