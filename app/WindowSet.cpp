#include "app/WindowSet.h"

#include "app/TFormFrage.h"
#include "app/TFormKosten.h"
#include "app/TFormTage.h"
#include "backup/TFormBackup.h"
#include "backup/TFormHistory.h"
#include "backup/TFormRestInf.h"
#include "common/ProgramConfig.h"
#include "documents/TFormDocs.h"
#include "documents/TFormFInfo.h"
#include "info/TAboutBox.h"
#include "lists/TFormAppListe.h"
#include "settings/TFormIni.h"
#include "settings/TFormLogin.h"
#include "settings/TFormWebLog.h"

WindowSet::WindowSet(QWidget* mainWindow, Seams seams, const AppPaths& paths)
    : about(new TAboutBox(seams, mainWindow)),
      ini(new TFormIni(seams, ProgramConfig(paths.configFile).cipherKey(), mainWindow)),
      frage(new TFormFrage(mainWindow)), appListe(new TFormAppListe(seams, frage, mainWindow)),
      kosten(new TFormKosten(seams.dialogs, seams.clock, mainWindow)),
      backup(new TFormBackup(mainWindow)), history(new TFormHistory(mainWindow)),
      restInf(new TFormRestInf(mainWindow)), docs(new TFormDocs(seams, frage, mainWindow)),
      webLog(new TFormWebLog(seams, ProgramConfig(paths.configFile).cipherKey(), mainWindow)),
      login(new TFormLogin(seams, mainWindow)), tage(new TFormTage(mainWindow)),
      fInfo(new TFormFInfo(seams, mainWindow)) {
    docs->setInfoWindow(fInfo);
}
