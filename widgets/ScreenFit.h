#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Every window opens wholly on the screen it opens on. A window has its specified size where
// the screen's available area holds it; where the area is smaller, the window takes that area
// and its content scrolls (wrapped in a scroll area the first time it is needed). Each window
// gives its size here instead of calling resize() or setFixedSize() itself.
namespace ScreenFit {

enum class Sizing {
    Resizable, // the user may resize the window
    Fixed,     // the window keeps its size (smaller only where the screen is)
};
enum class OnShow {
    KeepSize,      // a window shown again keeps the size it had
    SpecifiedSize, // a window shown again starts at its specified size
};

// Gives `window` its specified size and keeps it fitted each time it is shown.
void apply(QWidget* window, QSize size, Sizing sizing = Sizing::Resizable,
           OnShow onShow = OnShow::KeepSize);
// For a window whose layout decides its size: only fitted when shown.
void applyLayoutSize(QWidget* window);

// The size of a window's client area that fits `available` with the window frame around it.
QSize fittedSize(QSize wanted, const QRect& available, const QMargins& frame);
// The top-left corner of a frame of `frameSize` at `topLeft`, moved as little as needed to lie
// within `available` (its top-left corner first, where it cannot lie wholly within).
QPoint keptWithin(QPoint topLeft, QSize frameSize, const QRect& available);

} // namespace ScreenFit
