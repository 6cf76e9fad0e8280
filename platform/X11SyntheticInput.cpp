#include "platform/X11SyntheticInput.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Does nothing: used where there is no X11 display.
class NoSyntheticInput final : public SyntheticInput {
  public:
    bool available() const override { return false; }
    bool leftButtonDown() const override { return false; }
    void clickAndPaste() override {}
};

struct Pointer {
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
};

Pointer queryPointer(Display* display) {
    Pointer pointer;
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &pointer.x, &pointer.y,
                  &windowX, &windowY, &pointer.mask);
    return pointer;
}

} // namespace

std::unique_ptr<SyntheticInput> createSyntheticInput() {
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (x11->display())
            return std::make_unique<X11SyntheticInput>(x11->display());
    }
    return std::make_unique<NoSyntheticInput>();
}

X11SyntheticInput::X11SyntheticInput(Display* display) : m_display(display) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    m_hasXTest = display && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

bool X11SyntheticInput::available() const {
    return m_hasXTest;
}

bool X11SyntheticInput::leftButtonDown() const {
    return m_hasXTest && (queryPointer(m_display).mask & Button1Mask);
}

void X11SyntheticInput::clickAndPaste() {
    if (!m_hasXTest)
        return;
    const Pointer pointer = queryPointer(m_display);
    XTestFakeMotionEvent(m_display, -1, pointer.x, pointer.y, CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(m_display, XK_v);
    XTestFakeKeyEvent(m_display, control, True, CurrentTime);
    XTestFakeKeyEvent(m_display, v, True, CurrentTime);
    XTestFakeKeyEvent(m_display, control, False, CurrentTime);
    XTestFakeKeyEvent(m_display, v, False, CurrentTime);
    XFlush(m_display);
}
