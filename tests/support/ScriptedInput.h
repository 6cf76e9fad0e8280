#pragma once

#include "platform/SyntheticInput.h"

// Synthetic input a test controls: whether it is available, when the left button is down, and
// how many pastes were sent.
class ScriptedInput final : public SyntheticInput {
  public:
    bool isAvailable = true;
    bool buttonDown = false;
    int pastes = 0;

    bool available() const override { return isAvailable; }
    bool leftButtonDown() const override { return buttonDown; }
    void clickAndPaste() override { ++pastes; }
};
