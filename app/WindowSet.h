#pragma once

#include "common/AppPaths.h"
#include "platform/Seams.h"

#include <functional>

class AppSettings;
class ProgramData;
class QWidget;
class AboutWindow;
class SettingsWindow;
class SearchPrompt;
class ContractListWindow;
class TermDialog;
class BackupWindow;
class HistoryWindow;
class RestoreNotice;
class DocumentsWindow;
class WebLoginWindow;
class LoginWindow;
class NoticePeriodDialog;
class FileInfoWindow;
class MainWindow;
class ReminderWindow;
class CostWindow;
class CsvImportWindow;
class LetterWindow;
class SenderWindow;
class ContractDossierWindow;
class EndedContractsWindow;
class StatementWindow;
class HistoryStore;

// Every window besides the main window. Each is built when it is first asked for and then kept
// for the whole run, so what it holds (search text, choices, sort) survives between openings.
// They belong to the main window and go with it.
class WindowSet {
  public:
    WindowSet(MainWindow* mainWindow, Seams seams, ProgramData& data, HistoryStore& history);

    // Called just before a restore starts the program anew, and how the login and restore
    // windows end the program; both reach windows made later too.
    void setBeforeRestart(std::function<void()> beforeRestart);
    void setEndProgram(std::function<void(int)> endProgram);

    AboutWindow* aboutWindow();
    SettingsWindow* settingsWindow();
    SearchPrompt* searchPrompt();
    ContractListWindow* contractListWindow();
    TermDialog* termDialog();
    BackupWindow* backupWindow();
    HistoryWindow* historyWindow();
    RestoreNotice* restoreNotice();
    DocumentsWindow* documentsWindow();
    WebLoginWindow* webLoginWindow();
    LoginWindow* loginWindow();
    NoticePeriodDialog* noticePeriodDialog();
    FileInfoWindow* fileInfoWindow();
    ReminderWindow* reminderWindow();
    CostWindow* costWindow();
    CsvImportWindow* csvImportWindow();
    LetterWindow* letterWindow();
    SenderWindow* senderWindow();
    ContractDossierWindow* dossierWindow();
    EndedContractsWindow* endedContractsWindow();
    StatementWindow* statementWindow();

    // Without building them: null until first asked for.
    ContractListWindow* contractListWindowIfBuilt() const { return m_contractListWindow; }
    BackupWindow* backupWindowIfBuilt() const { return m_backupWindow; }
    CostWindow* costWindowIfBuilt() const { return m_costWindow; }
    EndedContractsWindow* endedContractsWindowIfBuilt() const { return m_endedContractsWindow; }

  private:
    MainWindow* m_main;
    Seams m_seams;
    ProgramData& m_data;
    HistoryStore& m_historyStore;
    std::function<void()> m_beforeRestart;
    std::function<void(int)> m_endProgram;

    AboutWindow* m_aboutWindow = nullptr;
    SettingsWindow* m_settingsWindow = nullptr;
    SearchPrompt* m_searchPrompt = nullptr;
    ContractListWindow* m_contractListWindow = nullptr;
    TermDialog* m_termDialog = nullptr;
    BackupWindow* m_backupWindow = nullptr;
    HistoryWindow* m_historyWindow = nullptr;
    RestoreNotice* m_restoreNotice = nullptr;
    DocumentsWindow* m_documentsWindow = nullptr;
    WebLoginWindow* m_webLoginWindow = nullptr;
    LoginWindow* m_loginWindow = nullptr;
    NoticePeriodDialog* m_noticePeriodDialog = nullptr;
    FileInfoWindow* m_fileInfoWindow = nullptr;
    ReminderWindow* m_reminderWindow = nullptr;
    CostWindow* m_costWindow = nullptr;
    CsvImportWindow* m_csvImportWindow = nullptr;
    StatementWindow* m_statementWindow = nullptr;
    LetterWindow* m_letterWindow = nullptr;
    SenderWindow* m_senderWindow = nullptr;
    ContractDossierWindow* m_dossierWindow = nullptr;
    EndedContractsWindow* m_endedContractsWindow = nullptr;
};
