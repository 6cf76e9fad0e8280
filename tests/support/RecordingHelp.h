#pragma once

#include "platform/HelpViewer.h"

#include <QList>

class RecordingHelp final : public HelpViewer {
  public:
    QList<HelpTopic> topics;
    void ShowHelpTopic(HelpTopic topic, QWidget*) override { topics.append(topic); }
};
