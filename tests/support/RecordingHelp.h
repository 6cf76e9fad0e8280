#pragma once

#include "platform/HelpViewer.h"

#include <QList>

class RecordingHelp final : public HelpViewer {
  public:
    QList<int> topics;
    void ShowHelpTopic(int topic, QWidget*) override { topics.append(topic); }
};
