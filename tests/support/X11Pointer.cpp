#include "support/X11Pointer.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

Display* display() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

} // namespace

namespace X11Pointer {

void pressLeftAt(QPoint global) {
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display(), Button1, True, CurrentTime);
    XFlush(display());
}

void releaseLeft() {
    XTestFakeButtonEvent(display(), Button1, False, CurrentTime);
    XFlush(display());
}

} // namespace X11Pointer
