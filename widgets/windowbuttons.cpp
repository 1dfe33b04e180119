#include "widgets/windowbuttons.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

void keepToWindowButtons(QWidget& window) {
    // Elsewhere the window system draws the title bar, with the buttons that the flags give.
    if (QGuiApplication::platformName() != u"wayland")
        return;
    window.winId();
    QWindow* handle = window.windowHandle();
    QObject::connect(handle, &QWindow::windowStateChanged, &window, [&window, handle] {
        Qt::WindowStates refused;
        if (!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint))
            refused |= Qt::WindowMaximized;
        if (!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint))
            refused |= Qt::WindowMinimized;
        if (!(handle->windowStates() & refused))
            return;
        // The compositor has the request, and Qt cannot take it back; shown afresh, the window
        // is a new one to the compositor, in the normal state. Queued: the title bar that asked
        // is still at work.
        handle->setWindowStates(handle->windowStates() & ~refused);
        QMetaObject::invokeMethod(
            &window,
            [&window] {
                window.hide();
                window.show();
            },
            Qt::QueuedConnection);
    });
}
