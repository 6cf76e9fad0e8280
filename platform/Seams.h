#pragma once

#include "common/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/HelpViewer.h"
#include "platform/SyntheticInput.h"

// The non-deterministic parts every window reaches through, handed to each window at creation.
struct Seams {
    Dialogs& dialogs;
    Desktop& desktop;
    const Clock& clock;
    HelpViewer& help;
    SyntheticInput& input;
};
