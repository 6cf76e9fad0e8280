#pragma once

#include "app/Program.h"
#include "common/Clock.h"
#include "support/RecordingDesktop.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedInput.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

class QLineEdit;

// A main window over a data folder of its own, a fixed day (15.12.2026), scripted dialogs
// and no Thunderbird anywhere unless the test puts one on the search path.
class MainWindowFixture : public ::testing::Test {
  protected:
    MainWindowFixture();
    ~MainWindowFixture() override;
    // Fails the test for scripted answers left unused and windows it waited for in vain.
    void TearDown() override;

    static QDate today() { return {2026, 12, 15}; }
    QString dataDir() const { return m_folder.path(QStringLiteral("kalvenordata")) + u'/'; }
    QString contractFile() const { return dataDir() + QStringLiteral("kalvenor.csv"); }
    QString settingsFile() const { return dataDir() + QStringLiteral("ini.dat"); }
    QString binFolder() const { return m_folder.path(QStringLiteral("bin")); }
    void writeContractFile(const QByteArray& bytes) const;
    QByteArray contractBytes() const;

    // Builds the program as main() does, over the scripted seams, and runs its start.
    MainWindow& start();
    // Closes the window that runs and starts a new one over the same folder.
    MainWindow& restart();
    MainWindow& window() { return m_program->mainWindow(); }
    WindowSet& windows() { return m_program->windows(); }
    HistoryStore& history() { return m_program->history(); }

    QLineEdit* field(ContractField f) const;
    QString fieldText(ContractField f) const;
    void typeInto(ContractField f, const QString& text);
    QString status(int panel) const;
    void click(const char* objectName);

    TempFolder m_folder;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    FixedClock clock{today()};
    RecordingHelp help;
    ScriptedInput input;
    AppPaths paths;
    MainWindow::StartResult startResult = MainWindow::StartResult::Continue;
    // The exit code the login window ended the program with; -1 while it runs.
    int endedWith = -1;

  private:
    QByteArray m_savedPath;
    std::unique_ptr<Program> m_program;
};
