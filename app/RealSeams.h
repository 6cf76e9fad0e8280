#pragma once

#include "common/Clock.h"
#include "info/HelpOnDemand.h"
#include "platform/QtDesktop.h"
#include "platform/QtDialogs.h"
#include "platform/Seams.h"
#include "platform/SyntheticInput.h"

#include <memory>

// The seams as the running program has them: Qt's dialogs, the desktop, the system clock (or a
// fixed one for pictures of the windows), the help window made when first asked for and X11
// input. The window program, its start-up benchmark and the screenshot tool all start from here.
class RealSeams {
  public:
    // `clock` replaces the system clock; it must outlive this object.
    explicit RealSeams(const Clock* clock = nullptr);
    RealSeams(const RealSeams&) = delete;
    RealSeams& operator=(const RealSeams&) = delete;

    Seams seams() {
        return {m_dialogs, m_desktop, m_clock ? *m_clock : m_systemClock, m_help, *m_input};
    }
    Dialogs& dialogs() { return m_dialogs; }

  private:
    QtDialogs m_dialogs;
    QtDesktop m_desktop;
    SystemClock m_systemClock;
    const Clock* m_clock;
    HelpOnDemand m_help;
    std::unique_ptr<SyntheticInput> m_input;
};
