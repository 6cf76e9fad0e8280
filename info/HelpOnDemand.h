#pragma once

#include "info/HelpWindow.h"
#include "platform/HelpViewer.h"

#include <QPointer>

// The program's help seam: the help window is built when help is first asked for, not at start.
// A modal window may take the help window over for a while; should that window go first, the
// help window goes with it and is built anew when asked for again.
class HelpOnDemand final : public HelpViewer {
  public:
    HelpOnDemand() = default;
    HelpOnDemand(const HelpOnDemand&) = delete;
    HelpOnDemand& operator=(const HelpOnDemand&) = delete;
    ~HelpOnDemand() override;

    void ShowHelpTopic(HelpTopic topic, QWidget* asker) override;
    // Null until help was first asked for.
    HelpWindow* window() const { return m_window; }

  private:
    QPointer<HelpWindow> m_window;
};
