#pragma once

#include <QPoint>

// The user's own mouse on the X server the program runs on, through XTest. Kept apart from
// the tests because Xlib's macros (Button2, None, …) clash with the program's names.
namespace X11Pointer {
void pressLeftAt(QPoint global);
void releaseLeft();
} // namespace X11Pointer
