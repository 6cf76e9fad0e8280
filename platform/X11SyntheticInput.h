#pragma once

#include "platform/SyntheticInput.h"

struct _XDisplay;

// Synthetic input through the X server's XTest extension.
class X11SyntheticInput final : public SyntheticInput {
  public:
    explicit X11SyntheticInput(_XDisplay* display);

    bool available() const override;
    bool leftButtonDown() const override;
    void clickAndPaste() override;

  private:
    _XDisplay* m_display;
    bool m_hasXTest = false;
};
