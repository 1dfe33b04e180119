#include "widgets/windowbuttons.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {

// Hidden with a frame in flight, Qt 6.4 can free the frame callback twice (its frame thread races
// the hide; fixed in codereview.qt-project.org 445585): so hide when Qt delivers the update that
// waits for that frame, or when the window goes unexposed as the compositor never sends it (a
// minimised window); painting nothing meanwhile, as a frame at the window's own size after a
// maximised configure ends the connection.
class FreshShow final : public QObject {
  public:
    explicit FreshShow(QWidget& window) : QObject(&window), window(window) {}

    void start() {
        if (waiting)
            return;
        waiting = true;
        window.setUpdatesEnabled(false);
        window.windowHandle()->installEventFilter(this);
        window.windowHandle()->requestUpdate();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool frameDone = event->type() == QEvent::UpdateRequest;
        const bool unexposed =
            event->type() == QEvent::Expose && !window.windowHandle()->isExposed();
        if (!frameDone && !unexposed)
            return false;
        watched->removeEventFilter(this);
        waiting = false;
        // Closed meanwhile, the window stays closed.
        const bool shown = window.isVisible();
        window.hide();
        window.setUpdatesEnabled(true);
        if (shown)
            window.show();
        return frameDone;
    }

  private:
    QWidget& window;
    bool waiting = false;
};

} // namespace

void keepToWindowButtons(QWidget& window) {
    // Elsewhere the window system draws the title bar, with the buttons that the flags give.
    if (QGuiApplication::platformName() != u"wayland")
        return;
    window.winId();
    QWindow* handle = window.windowHandle();
    auto* freshShow = new FreshShow(window);
    QObject::connect(handle, &QWindow::windowStateChanged, &window, [&window, handle, freshShow] {
        Qt::WindowStates refused;
        if (!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint))
            refused |= Qt::WindowMaximized;
        if (!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint))
            refused |= Qt::WindowMinimized;
        if (!(handle->windowStates() & refused))
            return;
        // The compositor has the request, and Qt cannot take it back; shown afresh, the window
        // is a new one to the compositor, in the normal state. Not at once: the title bar that
        // asked is still at work.
        handle->setWindowStates(handle->windowStates() & ~refused);
        freshShow->start();
    });
}
