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

    AboutWindow* about();
    SettingsWindow* ini();
    SearchPrompt* frage();
    ContractListWindow* appListe();
    TermDialog* kosten();
    BackupWindow* backup();
    HistoryWindow* history();
    RestoreNotice* restInf();
    DocumentsWindow* docs();
    WebLoginWindow* webLog();
    LoginWindow* login();
    NoticePeriodDialog* tage();
    FileInfoWindow* fInfo();
    ReminderWindow* reminders();
    CostWindow* costs();
    CsvImportWindow* csvImport();
    LetterWindow* letters();
    SenderWindow* sender();
    ContractDossierWindow* dossier();
    EndedContractsWindow* endedContracts();

    // Without building them: null until first asked for.
    ContractListWindow* appListeIfBuilt() const { return m_appListe; }
    BackupWindow* backupIfBuilt() const { return m_backup; }
    CostWindow* costsIfBuilt() const { return m_costs; }
    EndedContractsWindow* endedIfBuilt() const { return m_ended; }

  private:
    MainWindow* m_main;
    Seams m_seams;
    ProgramData& m_data;
    HistoryStore& m_historyStore;
    std::function<void()> m_beforeRestart;
    std::function<void(int)> m_endProgram;

    AboutWindow* m_about = nullptr;
    SettingsWindow* m_ini = nullptr;
    SearchPrompt* m_frage = nullptr;
    ContractListWindow* m_appListe = nullptr;
    TermDialog* m_kosten = nullptr;
    BackupWindow* m_backup = nullptr;
    HistoryWindow* m_history = nullptr;
    RestoreNotice* m_restInf = nullptr;
    DocumentsWindow* m_docs = nullptr;
    WebLoginWindow* m_webLog = nullptr;
    LoginWindow* m_login = nullptr;
    NoticePeriodDialog* m_tage = nullptr;
    FileInfoWindow* m_fInfo = nullptr;
    ReminderWindow* m_reminders = nullptr;
    CostWindow* m_costs = nullptr;
    CsvImportWindow* m_csvImport = nullptr;
    LetterWindow* m_letters = nullptr;
    SenderWindow* m_sender = nullptr;
    ContractDossierWindow* m_dossier = nullptr;
    EndedContractsWindow* m_ended = nullptr;
};
