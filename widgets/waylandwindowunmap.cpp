#include "widgets/windowunmap.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

// An empty buffer committed is how a Wayland client takes its surface off the screen; Qt 6.4
// offers no call for it and no public way to the surface, which its native interface gives.
void unmapAtOnce(QWidget& window) {
    if (QGuiApplication::platformName() != u"wayland" || !window.isVisible() ||
        !window.windowHandle())
        return;
    auto* surface = static_cast<wl_surface*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface",
                                                                            window.windowHandle()));
    if (!surface)
        return;
    wl_surface_attach(surface, nullptr, 0, 0);
    wl_surface_commit(surface);
}
