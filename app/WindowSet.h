#pragma once

#include "app/AppPaths.h"
#include "platform/Seams.h"

#include <functional>

class AppSettings;
class ProgramData;
class QWidget;
class TAboutBox;
class TFormIni;
class TFormFrage;
class TFormAppListe;
class TFormKosten;
class TFormBackup;
class TFormHistory;
class TFormRestInf;
class TFormDocs;
class TFormWebLog;
class TFormLogin;
class TFormTage;
class TFormFInfo;
class TFormLizenz;

// Every window besides the main window. Each is built when it is first asked for and then kept
// for the whole run, so what it holds (search text, choices, sort) survives between openings.
// They belong to the main window and go with it.
class WindowSet {
  public:
    WindowSet(TFormLizenz* mainWindow, Seams seams, ProgramData& data);

    // Called just before a restore starts the program anew, and how the login and restore
    // windows end the program; both reach windows made later too.
    void setBeforeRestart(std::function<void()> beforeRestart);
    void setEndProgram(std::function<void(int)> endProgram);

    TAboutBox* about();
    TFormIni* ini();
    TFormFrage* frage();
    TFormAppListe* appListe();
    TFormKosten* kosten();
    TFormBackup* backup();
    TFormHistory* history();
    TFormRestInf* restInf();
    TFormDocs* docs();
    TFormWebLog* webLog();
    TFormLogin* login();
    TFormTage* tage();
    TFormFInfo* fInfo();

    // Without building them: null until first asked for.
    TFormAppListe* appListeIfBuilt() const { return m_appListe; }
    TFormBackup* backupIfBuilt() const { return m_backup; }

  private:
    TFormLizenz* m_main;
    Seams m_seams;
    ProgramData& m_data;
    std::function<void()> m_beforeRestart;
    std::function<void(int)> m_endProgram;

    TAboutBox* m_about = nullptr;
    TFormIni* m_ini = nullptr;
    TFormFrage* m_frage = nullptr;
    TFormAppListe* m_appListe = nullptr;
    TFormKosten* m_kosten = nullptr;
    TFormBackup* m_backup = nullptr;
    TFormHistory* m_history = nullptr;
    TFormRestInf* m_restInf = nullptr;
    TFormDocs* m_docs = nullptr;
    TFormWebLog* m_webLog = nullptr;
    TFormLogin* m_login = nullptr;
    TFormTage* m_tage = nullptr;
    TFormFInfo* m_fInfo = nullptr;
};
