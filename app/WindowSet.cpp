#include "app/WindowSet.h"

#include "app/TFormFrage.h"
#include "app/TFormKosten.h"
#include "app/TFormTage.h"
#include "backup/TFormBackup.h"
#include "backup/TFormHistory.h"
#include "backup/TFormRestInf.h"
#include "common/ProgramConfig.h"
#include "settings/TextHelpers.h"

#include "documents/TFormDocs.h"
#include "documents/TFormFInfo.h"
#include "info/TAboutBox.h"
#include "lists/TFormAppListe.h"
#include "settings/TFormIni.h"
#include "settings/TFormLogin.h"
#include "settings/TFormWebLog.h"
#include <QLineEdit>

WindowSet::WindowSet(QWidget* mainWindow, Seams seams, const AppPaths& paths)
    : about(new TAboutBox(seams, mainWindow)),
      ini(new TFormIni(seams, ProgramConfig(paths.configFile).cipherKey(), mainWindow)),
      frage(new TFormFrage(mainWindow)), appListe(new TFormAppListe(seams, frage, mainWindow)),
      kosten(new TFormKosten(seams.dialogs, seams.clock, mainWindow)),
      backup(new TFormBackup(seams, paths.configFile, mainWindow)),
      history(new TFormHistory(seams, mainWindow)), restInf(new TFormRestInf(seams, mainWindow)),
      docs(new TFormDocs(seams, frage, mainWindow)),
      webLog(new TFormWebLog(seams, ProgramConfig(paths.configFile).cipherKey(), mainWindow)),
      login(new TFormLogin(seams, mainWindow)), tage(new TFormTage(mainWindow)),
      fInfo(new TFormFInfo(seams, mainWindow)) {
    docs->setInfoWindow(fInfo);
    backup->setWindows(history, restInf);
    // The settings window's backup button: the backup folder comes back into settings line 7,
    // which is written at once.
    QObject::connect(ini, &TFormIni::backupRequested, ini, [ini = ini, backup = backup] {
        const QString dataDir = TrimText(ini->EditData->text());
        if (dataDir.isEmpty())
            return;
        backup->open(dataDir, ini->LastRestore);
        ini->LastRestore = backup->BackupDir;
        ini->save();
    });
}
