// The main window's tools around the shown record: search, mail, contract-type presets, the
// extra-info caption and the companion programs.

#include "app/MainWindow.h"
#include "app/WindowSet.h"
#include "backup/ui/BackupWindow.h"
#include "common/CompanionPrograms.h"
#include "common/MailRequest.h"
#include "common/TextHelpers.h"
#include "costs/ui/CostWindow.h"
#include "csv/ContractImport.h"
#include "csv/CsvExchange.h"
#include "csv/ui/CsvImportWindow.h"
#include "documents/DocumentIndex.h"
#include "documents/ui/DocumentsWindow.h"
#include "history/HistoryStore.h"
#include "history/ui/ContractDossierWindow.h"
#include "history/ui/EndedContractsWindow.h"
#include "info/AboutWindow.h"
#include "letters/ui/LetterWindow.h"
#include "lifecycle/CancellationCourse.h"
#include "lists/ContractRows.h"
#include "lists/ui/ContractListWindow.h"
#include "model/CostReading.h"
#include "reminders/CalendarExport.h"
#include "reminders/CalendarFile.h"
#include "reminders/ReminderSettings.h"
#include "reminders/ui/ReminderWindow.h"
#include "settings/ui/SettingsWindow.h"
#include "settings/ui/WebLoginWindow.h"
#include "statement/StatementChoices.h"
#include "statement/StatementFile.h"
#include "statement/StatementImport.h"
#include "statement/ui/StatementWindow.h"
#include "widgets/BackgroundWork.h"
#include "widgets/ClickableLabel.h"
#include "widgets/SearchPrompt.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
const QString kCaption = u"Kalvenor"_s;
// An import's planning tells a progress window how far it got and stops when asked.
CsvExchange::Progress reporting(BackgroundWork::Progress& progress) {
    return [&progress](qsizetype done, qsizetype total) { return progress.report(done, total); };
}

} // namespace

void MainWindow::connectTools() {
    connect(m_ui.KeySearch, &QAction::triggered, this, [this] {
        search();
        m_data.setModified(false);
    });
    connect(m_ui.MenuSuchen, &QAction::triggered, this, &MainWindow::search);
    connect(m_ui.KeySearchNext, &QAction::triggered, this, &MainWindow::searchNext);
    connect(m_ui.MenuWeitersuchen, &QAction::triggered, this, &MainWindow::searchNext);

    connect(m_ui.MenuAlle, &QAction::triggered, this, [this] { FillContractList(false); });
    connect(m_ui.m_contractListButton, &QToolButton::clicked, this,
            [this] { FillContractList(false); });
    connect(m_ui.MenuKuendigung, &QAction::triggered, this, [this] { FillContractList(true); });

    connect(m_ui.ButtonMail, &QToolButton::clicked, this, &MainWindow::ComposeMail);
    connect(m_ui.ButtonVertrag, &QToolButton::clicked, this,
            [this] { m_ui.PopupVertrag->popup(frameGeometry().topLeft() + QPoint(100, 100)); });
    for (QAction* preset : m_ui.presetItems) {
        connect(preset, &QAction::triggered, this, [this, preset] {
            QString text = preset->text();
            text.remove(text.indexOf(u'&'), text.contains(u'&') ? 1 : 0);
            m_ui.edit(ContractField::ContractType)->setText(text);
        });
    }
    connect(m_ui.LabelZusatz, &ClickableLabel::clicked, this, &MainWindow::renameExtraCaption);
    connect(m_ui.ButtonWeb, &QToolButton::clicked, this, &MainWindow::openWebLogin);
    connect(m_ui.MenuDokumente, &QAction::triggered, this, [this] {
        if (m_windows)
            m_windows->documentsWindow()->showModal(
                DocumentIndex::documentKey(m_ui.edit(ContractField::Company)->text(),
                                           m_ui.edit(ContractField::ContractNo)->text()),
                m_paths.dataDir);
    });
    connect(m_ui.MenuEinstellungen, &QAction::triggered, this, [this] {
        if (m_windows)
            m_windows->settingsWindow()->showModal();
    });
    connect(m_ui.MenuInfo, &QAction::triggered, this, [this] {
        if (m_windows)
            m_windows->aboutWindow()->showModal(
                AboutWindow::versionText(QStringLiteral(KALVENOR_VERSION)));
    });

    const auto showHelp = [this] { m_seams.help.ShowHelpTopic(HelpTopic::MainWindow, this); };
    connect(m_ui.MenuHilfe, &QAction::triggered, this, showHelp);
    connect(m_ui.KeyHelp, &QAction::triggered, this, showHelp);
    connect(m_ui.KeyCalculator, &QAction::triggered, this, &MainWindow::startCalculator);
    connect(m_ui.MenuEnergiekosten, &QAction::triggered, this, &MainWindow::startEnergyCosts);
    connect(m_ui.MenuErinnerungen, &QAction::triggered, this, [this] {
        if (m_windows)
            m_windows->reminderWindow()->showModal();
    });
    connect(m_ui.MenuKalender, &QAction::triggered, this, &MainWindow::exportCalendar);
    connect(m_ui.MenuKuendigungSchreiben, &QAction::triggered, this,
            &MainWindow::writeCancellationLetter);
    connect(m_ui.MenuVertragsakte, &QAction::triggered, this, &MainWindow::showDossier);
    connect(m_ui.MenuKosten, &QAction::triggered, this, &MainWindow::showCostOverview);
    connect(m_ui.MenuBeendet, &QAction::triggered, this, [this] {
        if (m_windows)
            m_windows->endedContractsWindow()->showFor(m_data);
    });
    connect(m_ui.MenuCsvExport, &QAction::triggered, this, &MainWindow::exportCsv);
    connect(m_ui.MenuCsvImport, &QAction::triggered, this, &MainWindow::importCsv);
    connect(m_ui.MenuKontoauszug, &QAction::triggered, this, &MainWindow::importStatement);
}

void MainWindow::pickRecord(int satzNr) {
    if (satzNr < 1 || satzNr > m_data.count())
        return;
    m_deadlines.recalcIfBasisChanged();
    m_data.setCurrentIndex(satzNr - 1);
    GetRecord();
}

void MainWindow::backupRunFinished() {
    if (std::exchange(m_quitAfterBackup, false))
        close();
}

// An open contract list follows the book itself.
void MainWindow::contractsChanged() {
    showStatus();
}

void MainWindow::showContract(int index) {
    if (!saveQuestion())
        return;
    if (index < 0 || index >= m_data.count())
        return;
    m_data.setCurrentIndex(index);
    GetRecord();
    bringToFront();
}

bool MainWindow::takeOverYearlyCost(const ContractIdentity& contract, const QString& cost,
                                    QDate from) {
    ContractIdentities identities;
    int index = -1;
    for (int i = 0; i < m_data.count() && index < 0; ++i) {
        if (identities.nextOfLine(m_data.lines().line(i)).key() == contract.key())
            index = i;
    }
    if (index < 0)
        return false;
    // Another shown contract gets its save question first; this one keeps what was typed.
    if (m_data.isNewRecord() || index != m_data.currentIndex()) {
        if (!saveQuestion())
            return false;
        m_data.setCurrentIndex(index);
        GetRecord();
    }
    showField(int(ContractField::YearlyCost), cost);
    m_data.setModified(true);
    return saveShownRecord(from);
}

namespace {

// The right to withdraw while it still runs: the letter window then offers the kind.
std::optional<ContractLaw::WithdrawalRight> withdrawalRunning(const ContractLaw::Facts& facts,
                                                              const ContractRecord& record,
                                                              QDate today) {
    auto right = ContractLaw::withdrawalRight(facts, record[ContractField::ContractType]);
    if (right && right->lastDay < today)
        right.reset();
    return right;
}

} // namespace

void MainWindow::writeCancellationLetter() {
    if (!m_windows)
        return;
    const ContractRecord record = shownRecord();
    // The Vertragsakte belongs to the stored contract; a new one has only its type to go by.
    const int index = m_data.currentIndex();
    const bool stored = !m_data.isNewRecord() && index >= 0 && index < m_data.count();
    const ContractLaw::Facts facts =
        stored ? m_history.lawFacts(m_data.identityAt(index), record[ContractField::ContractType])
               : ContractLaw::Facts();
    m_windows->letterWindow()->showModal(
        {record,
         DocumentIndex::documentKey(record[ContractField::Company],
                                    record[ContractField::ContractNo]),
         m_paths.dataDir, m_mailProgram, ContractLaw::assess(record, facts, m_seams.clock.today()),
         stored ? std::optional(m_data.identityAt(index)) : std::nullopt,
         ContractLife::stateOf(facts.course, m_seams.clock.today()),
         withdrawalRunning(facts, record, m_seams.clock.today())});
}

// A recorded event can end a contract or take it out of the due lists: the open lists follow.
void MainWindow::historyChanged() {
    if (!m_windows)
        return;
    refreshContractList();
    if (CostWindow* costs = m_windows->costWindowIfBuilt(); costs && costs->isVisible())
        costs->refresh(m_data.lines());
    if (EndedContractsWindow* ended = m_windows->endedContractsWindowIfBuilt();
        ended && ended->isVisible())
        ended->refresh();
}

void MainWindow::recordContractEvent(const ContractIdentity& contract, const ContractEvent& event) {
    const ContractUseCases::EventResult recorded = m_useCases.recordEvent(contract, event);
    if (!recorded.document)
        showFileError(recorded.document);
    if (!recorded.history)
        showFileError(recorded.history);
}

void MainWindow::showDossier() {
    if (!m_windows)
        return;
    m_deadlines.recalcIfBasisChanged();
    // The history belongs to a stored contract: a new or changed one is saved first.
    if (m_data.isNewRecord() || m_data.isModified()) {
        if (!m_seams.dialogs.askYesNo(this, kCaption,
                                      u"Die Vertragsakte gehört zum gespeicherten Vertrag. Den "
                                      "Vertrag jetzt speichern?"_s) ||
            !SaveRecord())
            return;
    }
    if (m_data.currentIndex() < 0 || m_data.currentIndex() >= m_data.count())
        return;
    m_windows->dossierWindow()->showFor(m_data.identityAt(m_data.currentIndex()), m_data);
}

void MainWindow::showCostOverview() {
    if (m_windows)
        m_windows->costWindow()->showFor(m_data, m_paths.dataDir);
}

void MainWindow::refreshContractList() {
    ContractListWindow* list = m_windows ? m_windows->contractListWindowIfBuilt() : nullptr;
    if (!list || !list->isVisible())
        return;
    list->refresh();
}

Reminders::DueList MainWindow::reminderDueList() const {
    return m_useCases.dueContracts();
}

void MainWindow::showDueContracts(bool quietWhenNone) {
    if (!m_windows)
        return;
    // Contracts the law lets the user cancel any time are no reason to open the list at start.
    showDueList(quietWhenNone ? Reminders::AnyTimeRows::Left : Reminders::AnyTimeRows::Shown,
                Reminders::WithoutDateRows::Shown, quietWhenNone);
}

bool MainWindow::showDueList(Reminders::AnyTimeRows anyTime, Reminders::WithoutDateRows withoutDate,
                             bool quietWhenNone) {
    m_deadlines.recalcIfBasisChanged();
    std::optional<Reminders::DueList> due = reminderDueList();
    ContractListWindow& list = *m_windows->contractListWindow();
    if (!Reminders::needsAction(*due, withoutDate)) {
        list.clearRows();
        if (!quietWhenNone)
            information(u"Keine fälligen Termine gefunden."_s);
        return false;
    }
    // The list found just now fills the table; a change of the contracts looks again.
    list.fill(
        [this, anyTime, withoutDate, due = std::move(due)]() mutable {
            const Reminders::DueList list =
                due ? *std::exchange(due, std::nullopt) : reminderDueList();
            return Reminders::dueListRows(list, anyTime, withoutDate);
        },
        ContractListWindow::Showing::Reminders, m_paths.dataDir);
    list.present();
    return true;
}

void MainWindow::showDueContractsAtStart() {
    if (m_programData.reminders().showDueAtStart)
        showDueContracts(true);
}

void MainWindow::exportCalendar() {
    const QString path = m_seams.dialogs.saveFileName(
        this, u"Kalender exportieren"_s, QDir::homePath() + u'/' + CalendarExport::kFileName,
        u"iCalendar-Dateien (*.ics)"_s);
    if (path.isEmpty())
        return;
    if (const FileResult written = m_useCases.writeExport(path, m_useCases.calendarExport());
        !written) {
        showFileError(written);
        return;
    }
    information(u"Die Kündigungstermine wurden als Kalender gespeichert:\n%1"_s.arg(path));
}

void MainWindow::FillContractList(bool dueOnly) {
    if (m_data.count() > 0 && m_windows) {
        if (dueOnly) {
            // "Kündigung" shows the reminders' due selection: what --due, the notification and
            // the due list at start name, without the contracts that have no valid date.
            showDueList(Reminders::AnyTimeRows::Left, Reminders::WithoutDateRows::Left,
                        m_silentDueRequest);
        } else {
            ContractListWindow& list = *m_windows->contractListWindow();
            list.fill([this] { return contractRows(m_data.lines(), m_seams.clock.today()); },
                      ContractListWindow::Showing::All, m_paths.dataDir);
            list.present();
        }
    }
    m_silentDueRequest = false;
}

void MainWindow::search() {
    m_search.reset();
    const QStringList lines = m_data.MemoData(); // decoded once for the whole search
    if (TrimText(lines.join(u"\r\n"_s)).isEmpty() || !m_windows)
        return;
    const QString term = m_windows->searchPrompt()->showModal();
    if (term.isEmpty())
        return;
    const int found = m_search.start(lines, term);
    if (found < 0) {
        information(u"Suchbegriff nicht gefunden."_s);
        return;
    }
    m_data.setCurrentIndex(found);
    GetRecord();
}

void MainWindow::searchNext() {
    const int found = m_search.next(m_data.MemoData());
    if (found < 0) {
        information(u"Keine weiteren Einträge gefunden."_s);
        return;
    }
    m_data.setCurrentIndex(found);
    GetRecord();
}

void MainWindow::ComposeMail() {
    const MailRequest request =
        MailRequest::compose(m_mailProgram, m_ui.edit(ContractField::Email)->text(),
                             m_ui.edit(ContractField::ContractType)->text());
    const bool opened = request.startsProgram
                            ? m_seams.desktop.startProgram(request.program, request.arguments)
                            : m_seams.desktop.openUrl(request.address);
    if (!opened)
        m_seams.dialogs.message(this, u"Fehler"_s, u"Errot open mail"_s, MessageIcon::Error);
}

void MainWindow::openWebLogin() {
    const QString web = TrimText(m_ui.edit(ContractField::Web)->text());
    if (web.isEmpty()) {
        m_seams.dialogs.message(this, kCaption, u"Keine Webseite angegeben"_s,
                                MessageIcon::Warning);
        return;
    }
    if (m_windows)
        m_windows->webLoginWindow()->showModal(web, m_paths.dataDir);
}

void MainWindow::renameExtraCaption() {
    const std::optional<QString> caption =
        m_seams.dialogs.askText(this, u"Neue Beschriftung eingeben"_s, u"Zusatzinfo"_s, QString());
    if (!caption || TrimText(*caption).isEmpty())
        return;
    m_ui.LabelZusatz->setText(*caption);
    m_data.setModified(true);
}

void MainWindow::startCalculator() {
    const QString calculator = CompanionPrograms::calculator(m_paths.programDir);
    if (calculator.isEmpty() || !m_seams.desktop.startProgram(calculator, {})) {
        m_seams.dialogs.message(this, kCaption,
                                u"Rechner nicht gefunden! Installieren Sie die Anwendung neu."_s,
                                MessageIcon::Error);
    }
}

void MainWindow::startEnergyCosts() {
    const QString program = CompanionPrograms::energyCosts(m_paths.programDir);
    if (!program.isEmpty())
        m_seams.desktop.startProgram(program, {});
}

void MainWindow::exportCsv() {
    const QString path = m_seams.dialogs.saveFileName(
        this, u"Als CSV exportieren"_s, QDir::homePath() + u"/kalvenor-vertraege.csv"_s,
        u"CSV-Dateien (*.csv)"_s);
    if (path.isEmpty())
        return;
    if (const FileResult written = m_useCases.writeExport(path, m_useCases.csvExport()); !written) {
        showFileError(written);
        return;
    }
    information(u"Die Verträge wurden als CSV gespeichert:\n%1"_s.arg(path));
}

void MainWindow::importCsv() {
    if (!m_windows)
        return;
    const QString path =
        m_seams.dialogs.openFileName(this, u"CSV importieren"_s, QDir::homePath(),
                                     u"CSV-Dateien (*.csv *.txt);;Alle Dateien (*)"_s);
    if (path.isEmpty())
        return;
    // The duplicates are looked for in the contract file as it is: one that could not be read
    // is read again first, and while it stays unreadable nothing is imported.
    const ContractBook::Recheck recheck = m_data.readAgainIfUnreadable();
    if (recheck.reloaded)
        showReadAgain();
    if (!recheck.result) {
        showFileError(recheck.result);
        return;
    }
    // A file of a million rows takes seconds: it is read and planned beside the window.
    ContractImport import(path);
    const LineStore existing = m_data.lines();
    const QDate today = m_seams.clock.today();
    const auto readAndPlan = [&](BackgroundWork::Progress& progress) {
        if (import.read() == ContractImport::Reading::Read && !progress.cancelled())
            import.planAgainst(existing, today, reporting(progress));
    };
    if (!BackgroundWork::run(this, u"CSV importieren"_s,
                             u"Die Datei \"%1\" wird gelesen …"_s.arg(QFileInfo(path).fileName()),
                             readAndPlan))
        return;
    if (const QString error = import.error(); !error.isEmpty()) {
        m_seams.dialogs.message(this, kCaption, error, MessageIcon::Warning);
        return;
    }
    // An unknown column the user assigns in the preview is planned again at once.
    const std::optional<CsvImportWindow::Choice> choice = m_windows->csvImportWindow()->showModal(
        path, import.plan(),
        [&](const CsvExchange::Assignments& assigned) -> const CsvExchange::Plan& {
            import.assign(assigned);
            return import.planAgainst(existing, today);
        });
    if (!choice)
        return;
    if (!saveQuestion())
        return;
    // The save, or another program, may have changed the contracts: the duplicates are looked
    // for once more in the file as it is now.
    m_data.followDisk();
    const LineStore current = m_data.lines();
    if (!BackgroundWork::run(this, u"CSV importieren"_s, u"Die Verträge werden geprüft …"_s,
                             [&](BackgroundWork::Progress& progress) {
                                 import.planAgainst(current, today, reporting(progress));
                             }))
        return;
    // New contracts appended, their facts and those of the contracts already there recorded.
    const ContractUseCases::ImportResult imported =
        m_useCases.importPlanned(import, choice->withUnreadable);
    if (!imported.appended) {
        showFileError(imported.appended);
        return;
    }
    if (!imported.recorded)
        showFileError(imported.recorded);
    if (!imported.completion)
        showFileError(imported.completion);
    QString completion = imported.completionLines().join(u'\n');
    if (!completion.isEmpty())
        completion.prepend(u"\n\n"_s);
    if (imported.added == 0) {
        information(u"Es gibt keine neuen Verträge zu importieren."_s + completion);
        return;
    }
    // Changes the user chose not to keep leave the screen too.
    if (!m_data.isNewRecord())
        GetRecord();
    showStatus();
    information(ContractImport::importedMessage(imported.added) + completion);
}

void MainWindow::importStatement() {
    if (!m_windows)
        return;
    const QString caption = u"Kontoauszug einlesen"_s;
    const QString path = m_seams.dialogs.openFileName(
        this, caption, QDir::homePath(),
        u"Kontoauszüge (*.xml *.zip *.sta *.mt940 *.940 *.txt *.csv);;Alle Dateien (*)"_s);
    if (path.isEmpty())
        return;
    if (!m_history.isOpen()) {
        m_seams.dialogs.message(
            this, kCaption,
            u"Die Vertragsakten sind nicht verfügbar: %1"_s.arg(m_history.problem()),
            MessageIcon::Warning);
        return;
    }
    ExtrasSettings& extras = m_programData.extras();
    const QString name = QFileInfo(path).fileName();
    StatementFile::Result read = StatementFile::read(
        path, [&](const QString& key) { return StatementChoices::columns(extras, key); });
    StatementWindow* window = m_windows->statementWindow();
    if (read.unassigned) {
        const std::optional<BankCsv::Columns> columns =
            window->assignColumns(name, *read.unassigned);
        if (!columns)
            return;
        if (const FileResult kept = StatementChoices::rememberColumns(
                extras, BankCsv::headerKey(*read.unassigned), *columns);
            !kept)
            showFileError(kept);
        read = StatementFile::readCsv(*read.unassigned, *columns, name);
    }
    if (!read.error.isEmpty()) {
        m_seams.dialogs.message(this, kCaption, read.error, MessageIcon::Warning);
        return;
    }
    const QList<StatementImport::Known> contracts =
        StatementImport::knownContracts(m_data.lines(), m_history, m_seams.clock.today());
    const StatementImport::Plan plan =
        StatementImport::plan(read.bookings, contracts, [&](const QString& payee) {
            return StatementChoices::isRejected(extras, payee);
        });
    const std::optional<StatementWindow::Choice> choice = window->confirm(name, plan, contracts);
    if (!choice)
        return;
    if (const FileResult rejected = StatementChoices::reject(extras, choice->rejected); !rejected)
        showFileError(rejected);
    if (const FileResult recorded = StatementImport::record(choice->toRecord, contracts, m_history);
        !recorded) {
        showFileError(recorded);
        return;
    }
    if (!choice->toRecord.isEmpty())
        information(choice->toRecord.size() == 1
                        ? u"Eine Zahlung wurde in die Vertragsakte eingetragen."_s
                        : u"%1 Zahlungen wurden in die Vertragsakten eingetragen."_s.arg(
                              choice->toRecord.size()));
    // "Neuer Vertrag?" accepted: a new record, prefilled, for the user to complete and save.
    if (const auto& proposal = choice->newContract; proposal && saveQuestion()) {
        newRecord();
        m_ui.edit(ContractField::Company)->setText(proposal->company);
        m_ui.edit(ContractField::ContractType)->setText(proposal->type);
        m_ui.edit(ContractField::YearlyCost)->setText(formatAmount(proposal->yearlyCents()));
        m_data.setModified(true);
    }
}
