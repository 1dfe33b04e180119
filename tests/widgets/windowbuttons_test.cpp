#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <QApplication>
#include <QEvent>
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

// The window's frame on screen: the compositor calls back for a frame only once it shows one.
// A user's press of a title bar button comes after the frame that drew it.
bool frameShown(QWindow* window) {
    struct UpdateSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override {
            seen = seen || event->type() == QEvent::UpdateRequest;
            return false;
        }
    } update;
    window->installEventFilter(&update);
    window->requestUpdate();
    const bool seen = QTest::qWaitFor([&] { return update.seen; }, 20000);
    window->removeEventFilter(&update);
    return seen;
}

} // namespace

// One of the program's windows on screen and active, as a row of the tests names it.
struct ShownWindow {
    explicit ShownWindow(const QString& title) {
        session.main.show();
        if (!becomesActive(&session.main))
            return;
        window = &session.main;
        if (title == u"Info") {
            about = std::make_unique<AboutWindow>();
            about->show();
            window = becomesActive(about.get()) ? about.get() : nullptr;
        } else if (title == u"Viewer") {
            session.findCard();
            session.answer({std::nullopt});
            window = session.openViewer();
            if (window && !becomesActive(window))
                window = nullptr;
        }
    }

    ViewerSession session;
    std::unique_ptr<AboutWindow> about;
    QPointer<QWidget> window;
};

// Run on Wayland (tools/with-wayland), where Qt's own title bar offers a maximise and a minimise
// button to every window, and pressing one asks for that state as done here.
class WindowButtonsTest : public QObject {
    Q_OBJECT

  private slots:
    void refusedStateGivesTheWindowBack_data();
    void refusedStateGivesTheWindowBack();
    void windowHiddenMeanwhileStaysHidden_data() { refusedStateGivesTheWindowBack_data(); }
    void windowHiddenMeanwhileStaysHidden();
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

// Each time, and not inside the request, while the title bar that asked is still at work.
void WindowButtonsTest::refusedStateGivesTheWindowBack() {
    QFETCH(QString, window);
    QFETCH(Qt::WindowState, state);
    ShownWindow shown(window);
    QVERIFY(shown.window);
    QCOMPARE(shown.window->windowTitle(), window);
    const QSize size = shown.window->size();

    for (int time = 1; time <= 2; ++time) {
        QVERIFY(frameShown(shown.window->windowHandle()));
        QSignalSpy visibility(shown.window->windowHandle(), &QWindow::visibleChanged);
        shown.window->windowHandle()->setWindowStates(state);
        QCOMPARE(visibility.size(), 0);
        // Shown afresh, a new window to the compositor, and active again.
        QVERIFY2(QTest::qWaitFor([&] { return visibility.size() == 2; }, 20000),
                 qPrintable(QString::number(time)));
        QVERIFY(becomesActive(shown.window));
        QVERIFY(shown.window->isVisible());
        QCOMPARE(shown.window->windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QCOMPARE(shown.window->size(), size);
    }
}

void WindowButtonsTest::windowHiddenMeanwhileStaysHidden() {
    QFETCH(QString, window);
    QFETCH(Qt::WindowState, state);
    ShownWindow shown(window);
    QVERIFY(shown.window);
    shown.window->windowHandle()->setWindowStates(state);
    QVERIFY(!shown.window->updatesEnabled());
    shown.window->hide();
    // Painting again once the frame in flight is done, or the hidden window unexposed.
    QVERIFY(QTest::qWaitFor([&] { return shown.window->updatesEnabled(); }, 20000));
    QVERIFY(!shown.window->isVisible());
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
