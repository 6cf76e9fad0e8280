#pragma once

#include "platform/HelpViewer.h"

#include <QWidget>

class QTextBrowser;

// The program's German help, compiled in, shown in a window of its own beside the window that
// asked.
class HelpWindow : public QWidget, public HelpViewer {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void ShowHelpTopic(HelpTopic topic, QWidget* asker) override;

    // The page of a topic number; unknown topics show the default page.
    static QString pageOfTopic(HelpTopic topic);
    QString currentPage() const;

  private:
    QTextBrowser* m_browser;
};
