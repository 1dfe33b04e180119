#include "widgets/windowbuttons.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {

// Qt 6.4 can free a frame callback twice when a window is hidden with a frame in flight, a race
// that Qt's change 445585 (codereview.qt-project.org) fixed. So the window is hidden only once Qt
// delivers the update that waits for that frame, or once it goes unexposed, as a minimised window
// does, whose frame the compositor never sends. Until then it paints nothing, since a frame at the
// window's own size after a maximised configure ends the connection.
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
