#include "app/Program.h"

Program::Program(AppPaths paths, Seams seams)
    : m_data(std::move(paths)), m_history(m_data.paths().dataDir + HistoryStore::fileName()),
      m_useCases(m_data, m_history, seams.clock),
      m_mainWindow(std::make_unique<MainWindow>(m_useCases, seams)),
      m_windows(m_mainWindow.get(), seams, m_data, m_history) {
    m_mainWindow->setWindows(&m_windows);
}

// The windows belong to the main window and go with it, before the set that built them.
Program::~Program() {
    m_mainWindow.reset();
}

void Program::setBeforeRestart(std::function<void()> beforeRestart) {
    m_windows.setBeforeRestart(std::move(beforeRestart));
}

void Program::setEndProgram(std::function<void(int)> endProgram) {
    m_windows.setEndProgram(std::move(endProgram));
}

MainWindow::StartResult Program::start() {
    const MainWindow::StartResult result = m_mainWindow->runStartSequence();
    if (result == MainWindow::StartResult::Continue) {
        m_mainWindow->show();
        m_mainWindow->showDueContractsAtStart();
    }
    return result;
}
