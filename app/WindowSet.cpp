#include "app/WindowSet.h"

#include "app/MainWindow.h"
#include "app/NoticePeriodDialog.h"
#include "app/TermDialog.h"
#include "backup/BackupWindow.h"
#include "backup/HistoryWindow.h"
#include "backup/RestoreNotice.h"
#include "common/ProgramFiles.h"
#include "common/TextHelpers.h"
#include "costs/CostWindow.h"
#include "csv/CsvImportWindow.h"
#include "documents/DocumentsWindow.h"
#include "documents/FileInfoWindow.h"
#include "history/ContractDossierWindow.h"
#include "history/EndedContractsWindow.h"
#include "history/HistoryStore.h"
#include "info/AboutWindow.h"
#include "letters/LetterWindow.h"
#include "letters/SenderWindow.h"
#include "lists/ContractListWindow.h"
#include "program/ProgramData.h"
#include "reminders/ReminderWindow.h"
#include "settings/LoginWindow.h"
#include "settings/SettingsWindow.h"
#include "settings/WebLoginWindow.h"
#include "widgets/SearchPrompt.h"

#include <QFile>
#include <QLineEdit>

WindowSet::WindowSet(MainWindow* mainWindow, Seams seams, ProgramData& data, HistoryStore& history)
    : m_main(mainWindow), m_seams(seams), m_data(data), m_historyStore(history) {}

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

AboutWindow* WindowSet::about() {
    if (!m_about)
        m_about = new AboutWindow(m_seams, m_main);
    return m_about;
}

SettingsWindow* WindowSet::ini() {
    if (m_ini)
        return m_ini;
    m_ini = new SettingsWindow(m_seams, m_data.settings(), m_main);
    // The settings window's backup button: the backup folder comes back into the settings,
    // which are written at once.
    QObject::connect(m_ini, &SettingsWindow::backupRequested, m_ini, [this] {
        const QString dataDir = TrimText(m_ini->EditData->text());
        if (dataDir.isEmpty())
            return;
        backup()->open(dataDir, m_ini->LastRestore);
        m_ini->LastRestore = backup()->BackupDir;
        m_ini->save();
    });
    return m_ini;
}

SearchPrompt* WindowSet::frage() {
    if (!m_frage)
        m_frage = new SearchPrompt(m_main);
    return m_frage;
}

ContractListWindow* WindowSet::appListe() {
    if (m_appListe)
        return m_appListe;
    m_appListe = new ContractListWindow(m_seams, frage(), m_main);
    QObject::connect(m_appListe, &ContractListWindow::recordPicked, m_main,
                     &MainWindow::pickRecord);
    return m_appListe;
}

TermDialog* WindowSet::kosten() {
    if (!m_kosten)
        m_kosten = new TermDialog(m_seams.dialogs, m_seams.clock, m_main);
    return m_kosten;
}

BackupWindow* WindowSet::backup() {
    if (m_backup)
        return m_backup;
    m_backup = new BackupWindow(m_seams, m_data.paths().configFile, m_main);
    m_backup->setWindows(history(), restInf());
    m_backup->setHistoryStore(
        [this](const QString& target) { return m_historyStore.copyTo(target); },
        [](const QString& file) { return HistoryStore::checkCopy(file); });
    QObject::connect(m_backup, &BackupWindow::runFinished, m_main, &MainWindow::backupRunFinished,
                     Qt::QueuedConnection);
    return m_backup;
}

HistoryWindow* WindowSet::history() {
    if (!m_history)
        m_history = new HistoryWindow(m_seams, m_main);
    return m_history;
}

RestoreNotice* WindowSet::restInf() {
    if (m_restInf)
        return m_restInf;
    m_restInf = new RestoreNotice(m_seams, m_main);
    if (m_beforeRestart)
        m_restInf->setBeforeRestart(m_beforeRestart);
    if (m_endProgram)
        m_restInf->setEndProgram(m_endProgram);
    return m_restInf;
}

DocumentsWindow* WindowSet::docs() {
    if (m_docs)
        return m_docs;
    m_docs = new DocumentsWindow(m_seams, frage(), m_main);
    m_docs->setInfoWindow(fInfo());
    return m_docs;
}

WebLoginWindow* WindowSet::webLog() {
    if (!m_webLog)
        m_webLog = new WebLoginWindow(m_seams, m_data.cipherKey(), m_main);
    return m_webLog;
}

LoginWindow* WindowSet::login() {
    if (m_login)
        return m_login;
    m_login = new LoginWindow(m_seams, m_main);
    if (m_endProgram)
        m_login->setEndProgram(m_endProgram);
    return m_login;
}

NoticePeriodDialog* WindowSet::tage() {
    if (!m_tage)
        m_tage = new NoticePeriodDialog(m_main);
    return m_tage;
}

FileInfoWindow* WindowSet::fInfo() {
    if (!m_fInfo)
        m_fInfo = new FileInfoWindow(m_seams, m_main);
    return m_fInfo;
}

ReminderWindow* WindowSet::reminders() {
    if (!m_reminders) {
        const QString program = QFile::decodeName(ProgramFiles::command().c_str());
        m_reminders = new ReminderWindow(
            m_seams, m_data, LoginAutostart(LoginAutostart::standardFolder(), program),
            DailyTimer(DailyTimer::standardUnitFolder(), program), m_main);
    }
    return m_reminders;
}

CostWindow* WindowSet::costs() {
    if (m_costs)
        return m_costs;
    m_costs = new CostWindow(m_seams, m_main);
    // The cost overview lists the changed costs as well.
    m_costs->setHistory(
        [this] { return m_historyStore.lawFactsOfAll(HistoryStore::Course::WithCostChanges); });
    QObject::connect(m_costs, &CostWindow::contractPicked, m_main, &MainWindow::showContract);
    return m_costs;
}

CsvImportWindow* WindowSet::csvImport() {
    if (!m_csvImport)
        m_csvImport = new CsvImportWindow(m_seams, m_main);
    return m_csvImport;
}

LetterWindow* WindowSet::letters() {
    if (!m_letters) {
        m_letters = new LetterWindow(
            m_seams, m_data.extras(), [this] { return sender(); }, m_main);
        QObject::connect(m_letters, &LetterWindow::eventHappened, m_main,
                         &MainWindow::recordContractEvent);
    }
    return m_letters;
}

SenderWindow* WindowSet::sender() {
    if (!m_sender) {
        // Over the letter window, which asks for it.
        m_sender = new SenderWindow(m_seams, m_data.extras(), letters());
    }
    return m_sender;
}

EndedContractsWindow* WindowSet::endedContracts() {
    if (!m_ended) {
        m_ended = new EndedContractsWindow(
            m_seams, [this] { return m_data.lawFacts(); }, m_main);
        QObject::connect(m_ended, &EndedContractsWindow::contractPicked, m_main,
                         &MainWindow::showContract);
    }
    return m_ended;
}

ContractDossierWindow* WindowSet::dossier() {
    if (!m_dossier)
        m_dossier = new ContractDossierWindow(m_seams, m_historyStore, m_main);
    return m_dossier;
}
