#pragma once

#include "platform/Seams.h"
#include "settings/LoginAttempts.h"
#include "widgets/GradientDialog.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

// The password gate at program start. It ends the program itself after "Abbrechen" and after
// the fourth wrong entry.
class LoginWindow : public GradientDialog {
    Q_OBJECT
  public:
    LoginWindow(Seams seams, QWidget* parent = nullptr);

    // Ends the process with an exit code; tests watch it instead.
    void setEndProgram(std::function<void(int)> endProgram) {
        m_endProgram = std::move(endProgram);
    }

    // Shows the window for `password`; true when the right password was entered.
    bool showModal(const QString& password);

    void ok();
    void cancel();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The controls; tests and automation find them by their object names (the form's
    // names, given beside the members named by role).
    QLineEdit* m_passwordEdit; // Edit1
    QToolButton* ButtonShow;
    QToolButton* ButtonMask;
    QPushButton* m_okButton;     // BitBtn1
    QPushButton* m_cancelButton; // BitBtn2

    void showEntry(bool shown);

    Seams m_seams;
    LoginAttempts m_attempts;
    bool m_loginOk = false;
    std::function<void(int)> m_endProgram;
};
