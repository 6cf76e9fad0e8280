#pragma once

#include "platform/Seams.h"
#include "widgets/GradientDialog.h"

#include <functional>

class QLabel;
class QPushButton;

// The notice after a restore; its only button starts the program anew and ends this process.
class RestoreNotice : public GradientDialog {
    Q_OBJECT
  public:
    RestoreNotice(Seams seams, QWidget* parent = nullptr);

    // Shows the notice modally; its button restarts the program.
    void showModal() { exec(); }

    // Runs before the new process starts: the running program gives up its single-instance guard.
    void setBeforeRestart(std::function<void()> beforeRestart) {
        m_beforeRestart = std::move(beforeRestart);
    }
    // Ends this process with an exit code; tests watch it instead.
    void setEndProgram(std::function<void(int)> endProgram) {
        m_endProgram = std::move(endProgram);
    }

    void restart();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // The controls; tests and automation find them by their object names (the form's
    // names, given beside the members named by role).
    QLabel* m_restoredLabel; // Label1
    QLabel* m_restartLabel;  // Label2
    QPushButton* m_okButton; // SpeedButton1

    Seams m_seams;
    std::function<void()> m_beforeRestart;
    std::function<void(int)> m_endProgram;
};
