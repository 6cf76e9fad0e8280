#include "app/WindowSet.h"

#include "app/TFormFrage.h"
#include "app/TFormKosten.h"
#include "app/TFormLizenz.h"
#include "app/ProgramData.h"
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
#include "settings/TextHelpers.h"

#include <QLineEdit>

WindowSet::WindowSet(TFormLizenz* mainWindow, Seams seams, ProgramData& data)
    : m_main(mainWindow), m_seams(seams), m_data(data) {}

void WindowSet::setBeforeRestart(std::function<void()> beforeRestart) {
    m_beforeRestart = std::move(beforeRestart);
    if (m_restInf && m_beforeRestart)
        m_restInf->setBeforeRestart(m_beforeRestart);
}

void WindowSet::setEndProgram(std::function<void(int)> endProgram) {
    m_endProgram = std::move(endProgram);
    if (m_login && m_endProgram)
        m_login->setEndProgram(m_endProgram);
    if (m_restInf && m_endProgram)
        m_restInf->setEndProgram(m_endProgram);
}

TAboutBox* WindowSet::about() {
    if (!m_about)
        m_about = new TAboutBox(m_seams, m_main);
    return m_about;
}

TFormIni* WindowSet::ini() {
    if (m_ini)
        return m_ini;
    m_ini = new TFormIni(m_seams, m_data.settings(), m_main);
    // The settings window's backup button: the backup folder comes back into the settings,
    // which are written at once.
    QObject::connect(m_ini, &TFormIni::backupRequested, m_ini, [this] {
        const QString dataDir = TrimText(m_ini->EditData->text());
        if (dataDir.isEmpty())
            return;
        backup()->open(dataDir, m_ini->LastRestore);
        m_ini->LastRestore = backup()->BackupDir;
        m_ini->save();
    });
    return m_ini;
}

TFormFrage* WindowSet::frage() {
    if (!m_frage)
        m_frage = new TFormFrage(m_main);
    return m_frage;
}

TFormAppListe* WindowSet::appListe() {
    if (m_appListe)
        return m_appListe;
    m_appListe = new TFormAppListe(m_seams, frage(), m_main);
    QObject::connect(m_appListe, &TFormAppListe::recordPicked, m_main, &TFormLizenz::pickRecord);
    return m_appListe;
}

TFormKosten* WindowSet::kosten() {
    if (!m_kosten)
        m_kosten = new TFormKosten(m_seams.dialogs, m_seams.clock, m_main);
    return m_kosten;
}

TFormBackup* WindowSet::backup() {
    if (m_backup)
        return m_backup;
    m_backup = new TFormBackup(m_seams, m_data.paths().configFile, m_main);
    m_backup->setWindows(history(), restInf());
    QObject::connect(m_backup, &TFormBackup::runFinished, m_main, &TFormLizenz::backupRunFinished,
                     Qt::QueuedConnection);
    return m_backup;
}

TFormHistory* WindowSet::history() {
    if (!m_history)
        m_history = new TFormHistory(m_seams, m_main);
    return m_history;
}

TFormRestInf* WindowSet::restInf() {
    if (m_restInf)
        return m_restInf;
    m_restInf = new TFormRestInf(m_seams, m_main);
    if (m_beforeRestart)
        m_restInf->setBeforeRestart(m_beforeRestart);
    if (m_endProgram)
        m_restInf->setEndProgram(m_endProgram);
    return m_restInf;
}

TFormDocs* WindowSet::docs() {
    if (m_docs)
        return m_docs;
    m_docs = new TFormDocs(m_seams, frage(), m_main);
    m_docs->setInfoWindow(fInfo());
    return m_docs;
}

TFormWebLog* WindowSet::webLog() {
    if (!m_webLog)
        m_webLog = new TFormWebLog(m_seams, m_data.cipherKey(), m_main);
    return m_webLog;
}

TFormLogin* WindowSet::login() {
    if (m_login)
        return m_login;
    m_login = new TFormLogin(m_seams, m_main);
    if (m_endProgram)
        m_login->setEndProgram(m_endProgram);
    return m_login;
}

TFormTage* WindowSet::tage() {
    if (!m_tage)
        m_tage = new TFormTage(m_main);
    return m_tage;
}

TFormFInfo* WindowSet::fInfo() {
    if (!m_fInfo)
        m_fInfo = new TFormFInfo(m_seams, m_main);
    return m_fInfo;
}
