#include "app/WindowSet.h"

#include "app/TFormFrage.h"
#include "app/TFormKosten.h"
#include "app/TFormTage.h"
#include "backup/TFormBackup.h"
#include "backup/TFormHistory.h"
#include "backup/TFormRestInf.h"
#include "documents/TFormDocs.h"
#include "documents/TFormFInfo.h"
#include "info/TAboutBox.h"
#include "lists/TFormAppListe.h"
#include "settings/TFormIni.h"
#include "settings/TFormLogin.h"
#include "settings/TFormWebLog.h"

WindowSet::WindowSet(QWidget* mainWindow, Seams seams)
    : about(new TAboutBox(mainWindow)),
      ini(new TFormIni(mainWindow)),
      frage(new TFormFrage(mainWindow)),
      appListe(new TFormAppListe(seams, frage, mainWindow)),
      kosten(new TFormKosten(seams.dialogs, seams.clock, mainWindow)),
      backup(new TFormBackup(mainWindow)),
      history(new TFormHistory(mainWindow)),
      restInf(new TFormRestInf(mainWindow)),
      docs(new TFormDocs(mainWindow)),
      webLog(new TFormWebLog(mainWindow)),
      login(new TFormLogin(mainWindow)),
      tage(new TFormTage(mainWindow)),
      fInfo(new TFormFInfo(mainWindow))
{
}
