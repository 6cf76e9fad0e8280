#pragma once

#include <memory>

// Synthetic mouse and keyboard input for pasting into another program's window.
class SyntheticInput {
  public:
    virtual ~SyntheticInput() = default;

    // False where the desktop allows no synthetic input (Wayland without X, offscreen).
    virtual bool available() const = 0;
    // Whether the user holds the left mouse button down right now, anywhere on the screen.
    virtual bool leftButtonDown() const = 0;
    // A left click where the pointer stands, then Ctrl+V to the window that has the focus.
    virtual void clickAndPaste() = 0;
};

// XTest on an X11 display; an input that is not available elsewhere.
std::unique_ptr<SyntheticInput> createSyntheticInput();
