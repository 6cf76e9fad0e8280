#pragma once

class QWidget;

// Shows the program's help at a numbered topic; 0 is the default topic.
class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    // `asker` is the window that asked; it stays usable while the help is shown.
    virtual void ShowHelpTopic(int topic, QWidget* asker) = 0;
};
