#pragma once

#include "app/AppPaths.h"
#include "platform/Seams.h"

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

// Every window besides the main window, created once in the program's start order and kept,
// hidden, for the whole run. They belong to the main window and go with it.
struct WindowSet {
    WindowSet(QWidget* mainWindow, Seams seams, const AppPaths& paths);

    TAboutBox* about;
    TFormIni* ini;
    TFormFrage* frage;
    TFormAppListe* appListe;
    TFormKosten* kosten;
    TFormBackup* backup;
    TFormHistory* history;
    TFormRestInf* restInf;
    TFormDocs* docs;
    TFormWebLog* webLog;
    TFormLogin* login;
    TFormTage* tage;
    TFormFInfo* fInfo;
};
