#pragma once

#include "widgets/GradientDialog.h"

class QLineEdit;
class QPushButton;

// The search prompt shared by the main window, the contract list and the documents window.
class SearchPrompt : public GradientDialog {
    Q_OBJECT
  public:
    explicit SearchPrompt(QWidget* parent = nullptr);

    // Shows the prompt modally; the trimmed term, empty when the user cancelled.
    QString showModal();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The controls, by the names tests and automation find them by.
    QLineEdit* EditInput;
    QPushButton* ButtonSave;
    QPushButton* ButtonCancel;

    // The trimmed term the user confirmed; empty after a cancel.
    QString m_term;
};
