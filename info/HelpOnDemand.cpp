#include "info/HelpOnDemand.h"

HelpOnDemand::~HelpOnDemand() {
    delete m_window.data();
}

void HelpOnDemand::ShowHelpTopic(HelpTopic topic, QWidget* asker) {
    if (!m_window)
        m_window = new HelpWindow;
    m_window->ShowHelpTopic(topic, asker);
}
