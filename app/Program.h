#pragma once

#include "app/MainWindow.h"
#include "app/WindowSet.h"
#include "history/HistoryStore.h"
#include "platform/Seams.h"
#include "program/ProgramData.h"
#include "usecases/ContractUseCases.h"

#include <functional>
#include <memory>

// The program's object graph, built in this one place: its options, its settings, the main
// window and, on first use, every other window. main(), the start-up benchmark, the screenshot
// tool and the widget tests all build the program through it; only the seams they hand in
// differ.
class Program {
  public:
    Program(AppPaths paths, Seams seams);
    ~Program();

    const AppPaths& paths() const { return m_data.paths(); }
    ProgramData& data() { return m_data; }
    HistoryStore& history() { return m_history; }
    ContractUseCases& useCases() { return m_useCases; }
    MainWindow& mainWindow() const { return *m_mainWindow; }
    WindowSet& windows() { return m_windows; }

    // Runs just before a restore starts the program anew: the single-instance guard lets go.
    void setBeforeRestart(std::function<void()> beforeRestart);
    // How the login and restore windows end the program; tests record the exit code instead.
    void setEndProgram(std::function<void(int)> endProgram);

    // Runs the start sequence and shows the main window when the start goes on.
    MainWindow::StartResult start();

  private:
    ProgramData m_data;
    HistoryStore m_history;
    ContractUseCases m_useCases;
    std::unique_ptr<MainWindow> m_mainWindow;
    WindowSet m_windows;
};
