#include "app/WindowSet.h"

#include "app/MainWindow.h"
#include "app/NoticePeriodDialog.h"
#include "app/TermDialog.h"
#include "backup/ui/BackupWindow.h"
#include "backup/ui/HistoryWindow.h"
#include "backup/ui/RestoreNotice.h"
#include "common/ProgramFiles.h"
#include "common/TextHelpers.h"
#include "costs/ui/CostWindow.h"
#include "csv/ui/CsvImportWindow.h"
#include "documents/ui/DocumentsWindow.h"
#include "documents/ui/FileInfoWindow.h"
#include "history/HistoryStore.h"
#include "history/ui/ContractDossierWindow.h"
#include "history/ui/EndedContractsWindow.h"
#include "info/AboutWindow.h"
#include "letters/ui/LetterWindow.h"
#include "letters/ui/SenderWindow.h"
#include "lists/ui/ContractListWindow.h"
#include "program/ProgramData.h"
#include "reminders/ui/ReminderWindow.h"
#include "settings/ui/LoginWindow.h"
#include "settings/ui/SettingsWindow.h"
#include "settings/ui/WebLoginWindow.h"
#include "statement/ui/StatementWindow.h"
#include "widgets/SearchPrompt.h"

#include <QFile>
#include <QLineEdit>

WindowSet::WindowSet(MainWindow* mainWindow, Seams seams, ProgramData& data, HistoryStore& history)
    : m_main(mainWindow), m_seams(seams), m_data(data), m_historyStore(history) {}

void WindowSet::setBeforeRestart(std::function<void()> beforeRestart) {
    m_beforeRestart = std::move(beforeRestart);
    if (m_restoreNotice && m_beforeRestart)
        m_restoreNotice->setBeforeRestart(m_beforeRestart);
}

void WindowSet::setEndProgram(std::function<void(int)> endProgram) {
    m_endProgram = std::move(endProgram);
    if (m_loginWindow && m_endProgram)
        m_loginWindow->setEndProgram(m_endProgram);
    if (m_restoreNotice && m_endProgram)
        m_restoreNotice->setEndProgram(m_endProgram);
}

AboutWindow* WindowSet::aboutWindow() {
    if (!m_aboutWindow)
        m_aboutWindow = new AboutWindow(m_seams, m_main);
    return m_aboutWindow;
}

SettingsWindow* WindowSet::settingsWindow() {
    if (m_settingsWindow)
        return m_settingsWindow;
    m_settingsWindow = new SettingsWindow(
        m_seams, m_data.settings(),
        [this](const QString& dataDir, const QString& backupFolder) {
            return backupWindow()->showModal(dataDir, backupFolder);
        },
        m_main);
    return m_settingsWindow;
}

SearchPrompt* WindowSet::searchPrompt() {
    if (!m_searchPrompt)
        m_searchPrompt = new SearchPrompt(m_main);
    return m_searchPrompt;
}

ContractListWindow* WindowSet::contractListWindow() {
    if (m_contractListWindow)
        return m_contractListWindow;
    m_contractListWindow =
        new ContractListWindow(m_seams, searchPrompt(), m_data.contracts(), m_main);
    QObject::connect(m_contractListWindow, &ContractListWindow::recordPicked, m_main,
                     &MainWindow::pickRecord);
    return m_contractListWindow;
}

TermDialog* WindowSet::termDialog() {
    if (!m_termDialog)
        m_termDialog = new TermDialog(m_seams.dialogs, m_seams.clock, m_seams.help, m_main);
    return m_termDialog;
}

BackupWindow* WindowSet::backupWindow() {
    if (m_backupWindow)
        return m_backupWindow;
    m_backupWindow = new BackupWindow(m_seams, m_data.paths().configFile, m_main);
    m_backupWindow->setWindows(historyWindow(), restoreNotice());
    // A log or an old store brought back by a restore must be one Kalvenor can read.
    m_backupWindow->setHistoryCheck([](const QString& name, const QString& file) {
        return HistoryStore::checkRestored(name, file);
    });
    QObject::connect(m_backupWindow, &BackupWindow::runFinished, m_main,
                     &MainWindow::backupRunFinished, Qt::QueuedConnection);
    return m_backupWindow;
}

HistoryWindow* WindowSet::historyWindow() {
    if (!m_historyWindow)
        m_historyWindow = new HistoryWindow(m_seams, m_main);
    return m_historyWindow;
}

RestoreNotice* WindowSet::restoreNotice() {
    if (m_restoreNotice)
        return m_restoreNotice;
    m_restoreNotice = new RestoreNotice(m_seams, m_main);
    if (m_beforeRestart)
        m_restoreNotice->setBeforeRestart(m_beforeRestart);
    if (m_endProgram)
        m_restoreNotice->setEndProgram(m_endProgram);
    return m_restoreNotice;
}

DocumentsWindow* WindowSet::documentsWindow() {
    if (m_documentsWindow)
        return m_documentsWindow;
    m_documentsWindow = new DocumentsWindow(m_seams, searchPrompt(), m_main);
    m_documentsWindow->setInfoWindow(fileInfoWindow());
    return m_documentsWindow;
}

WebLoginWindow* WindowSet::webLoginWindow() {
    if (!m_webLoginWindow)
        m_webLoginWindow = new WebLoginWindow(m_seams, m_data.cipherKey(), m_main);
    return m_webLoginWindow;
}

LoginWindow* WindowSet::loginWindow() {
    if (m_loginWindow)
        return m_loginWindow;
    m_loginWindow = new LoginWindow(m_seams, m_main);
    if (m_endProgram)
        m_loginWindow->setEndProgram(m_endProgram);
    return m_loginWindow;
}

NoticePeriodDialog* WindowSet::noticePeriodDialog() {
    if (!m_noticePeriodDialog)
        m_noticePeriodDialog = new NoticePeriodDialog(m_seams.help, m_main);
    return m_noticePeriodDialog;
}

FileInfoWindow* WindowSet::fileInfoWindow() {
    if (!m_fileInfoWindow)
        m_fileInfoWindow = new FileInfoWindow(m_seams, m_main);
    return m_fileInfoWindow;
}

ReminderWindow* WindowSet::reminderWindow() {
    if (!m_reminderWindow) {
        const QString program = QFile::decodeName(ProgramFiles::command().c_str());
        m_reminderWindow = new ReminderWindow(
            m_seams, m_data, LoginAutostart(LoginAutostart::standardFolder(), program),
            DailyTimer(DailyTimer::standardUnitFolder(), program), m_main);
    }
    return m_reminderWindow;
}

CostWindow* WindowSet::costWindow() {
    if (m_costWindow)
        return m_costWindow;
    m_costWindow = new CostWindow(m_seams, m_main);
    // The cost overview lists the changed costs as well.
    m_costWindow->setHistory([this] { return m_main->useCases().costFactsOfAll(); });
    QObject::connect(m_costWindow, &CostWindow::contractPicked, m_main, &MainWindow::showContract);
    return m_costWindow;
}

StatementWindow* WindowSet::statementWindow() {
    if (!m_statementWindow)
        m_statementWindow = new StatementWindow(m_seams, m_main);
    return m_statementWindow;
}

CsvImportWindow* WindowSet::csvImportWindow() {
    if (!m_csvImportWindow)
        m_csvImportWindow = new CsvImportWindow(m_seams, m_main);
    return m_csvImportWindow;
}

LetterWindow* WindowSet::letterWindow() {
    if (!m_letterWindow) {
        m_letterWindow = new LetterWindow(
            m_seams, m_data.extras(), [this] { return senderWindow(); }, m_main);
        QObject::connect(m_letterWindow, &LetterWindow::eventHappened, m_main,
                         &MainWindow::recordContractEvent);
    }
    return m_letterWindow;
}

SenderWindow* WindowSet::senderWindow() {
    if (!m_senderWindow) {
        // Over the letter window, which asks for it.
        m_senderWindow = new SenderWindow(m_seams, m_data.extras(), letterWindow());
    }
    return m_senderWindow;
}

EndedContractsWindow* WindowSet::endedContractsWindow() {
    if (!m_endedContractsWindow) {
        m_endedContractsWindow = new EndedContractsWindow(
            m_seams, [this] { return m_data.lawFacts(); }, m_main);
        QObject::connect(m_endedContractsWindow, &EndedContractsWindow::contractPicked, m_main,
                         &MainWindow::showContract);
    }
    return m_endedContractsWindow;
}

ContractDossierWindow* WindowSet::dossierWindow() {
    if (!m_dossierWindow) {
        // What the user records here goes through the application layer, as a letter's events.
        const auto record = [this](const ContractIdentity& contract, const ContractEvent& event) {
            const ContractUseCases::EventResult recorded =
                m_main->useCases().recordEvent(contract, event);
            return ContractDossierWindow::Recorded{recorded.document, recorded.history};
        };
        m_dossierWindow = new ContractDossierWindow(m_seams, m_historyStore, record, m_main);
        QObject::connect(m_dossierWindow, &ContractDossierWindow::yearlyCostTakenOver, m_main,
                         &MainWindow::takeOverYearlyCost);
    }
    return m_dossierWindow;
}
