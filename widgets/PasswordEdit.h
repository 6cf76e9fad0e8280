#pragma once

#include <QLineEdit>

class QToolButton;

// A line edit that shows '*' for every character, with a button beside it that shows and hides
// the entry.
class PasswordEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit PasswordEdit(QWidget* parent = nullptr);

    // The show/hide button, placed by the window beside the edit.
    QToolButton* toggleButton() const { return m_toggle; }
    bool isShown() const { return echoMode() == QLineEdit::Normal; }
    void setShown(bool shown);

  private:
    QToolButton* m_toggle;
};
