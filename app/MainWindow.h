#pragma once

#include "app/DeadlineEditor.h"
#include "app/MainWindowControls.h"
#include "book/ContractBook.h"
#include "common/AppPaths.h"
#include "common/RecordSearch.h"
#include "platform/Seams.h"
#include "program/StartSequence.h"
#include "reminders/DueContracts.h"
#include "usecases/ContractUseCases.h"

#include <QHash>
#include <QTimer>
#include <QWidget>

class AppSettings;
class HistoryStore;
class ProgramData;
class PictureStrip;
class WindowSet;

// The main window: the contract editor. It shows one contract of the contract book and edits it.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    MainWindow(ContractUseCases& useCases, Seams seams, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The other windows, built on first use.
    void setWindows(WindowSet* windows) { m_windows = windows; }
    // A contract picked in the contract list: shown without the save question; a number the
    // list no longer matches is ignored.
    void pickRecord(int satzNr);
    // A contract another window points at: the save question for the shown one first.
    void showContract(int index);
    // "Kündigung schreiben...": a cancellation letter for the shown contract.
    void writeCancellationLetter();
    // "Vertragsakte...": the history of the shown contract; a new or changed one is saved first.
    void showDossier();
    // A price letter's price taken into the contract's "Kosten/Jahr" and saved; the change of
    // cost is dated `from`, the day the letter applies. False when nothing was saved.
    bool takeOverYearlyCost(const ContractIdentity& contract, const QString& cost, QDate from);
    // "Kostenübersicht...": the costs by contract type.
    void showCostOverview();
    // A backup or restore run has ended: the program ends now when the user asked it to.
    void backupRunFinished();

    // EndProgram: a cancelled login; Failed: the start cannot go on safely (exit code 1).
    using StartResult = StartSequence::Result;
    // Runs once, just before the window is first shown.
    StartResult runStartSequence();

    // Reads the contract file and shows its current line.
    void LoadData();
    void ShowLine(const QString& line);
    // Shows the current stored line.
    void GetRecord();
    // Stores the shown contract and rewrites the file; false when nothing was stored.
    bool SaveRecord();
    void ClearFields();

    // The tool bar's record actions.
    void firstRecord();
    void previousRecord();
    void nextRecord();
    void lastRecord();
    void newRecord();
    void deleteRecord();

    // Shows all contracts, or the reminders' due ones ("Kündigung": due within the lead time,
    // late, special rights, missing confirmations), in the contract list window.
    void FillContractList(bool dueOnly);
    // Shows the contracts the reminders name (due within the lead time, late, or without a
    // valid cancellation date) in the contract list window; `quietWhenNone` skips the notice
    // that there are none.
    void showDueContracts(bool quietWhenNone = false);
    // After the start: the due contracts, when the user asked for them at every start.
    void showDueContractsAtStart();
    // "Kalender exportieren...": the cancellation dates as a calendar file the user picks.
    void exportCalendar();
    // "Als CSV exportieren..." and "CSV importieren...": the contracts to and from a spreadsheet.
    void exportCsv();
    void importCsv();
    // "Kontoauszug einlesen...": the payments of a bank statement to the contracts.
    void importStatement();
    void search();
    void searchNext();
    void ComposeMail();
    void openWebLogin();
    void renameExtraCaption();
    void startCalculator();
    void startEnergyCosts();
    // "Beenden": asks about unsaved changes and closes.
    void quit();
    void bringToFront();
    // The ≡ menu below its button; by F10 with its first entry marked.
    void openMenu(bool fromKeyboard);

    ContractBook& data() { return m_data; }
    ContractUseCases& useCases() { return m_useCases; }
    // The message panel's text now: one message at a time, the most important.
    QString statusMessage() const;
    // What the law says of the shown, stored contract when it gives an earlier end.
    // The reminders' due selection in the contract list window, with the groups asked for;
    // false when nothing is due (said unless `quietWhenNone`).
    bool showDueList(Reminders::AnyTimeRows anyTime, Reminders::WithoutDateRows withoutDate,
                     bool quietWhenNone);
    void historyChanged();
    // Keeps what a window reports of a contract in its Vertragsakte.
    void recordContractEvent(const ContractIdentity& contract, const ContractEvent& event);
    // What the shown contract's Vertragsakte holds; nothing for a new one or without any.
    ContractLaw::Facts shownFacts();
    QString lawMessage();
    DeadlineEditor& deadlines() { return m_deadlines; }
    PictureStrip* pictureStrip() const { return m_pictures; }
    const AppPaths& paths() const { return m_paths; }
    QString mailProgram() const { return m_mailProgram; }
    bool autoExtend() const;

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void connectActions();
    void connectTools();
    void showLoadedData();
    // "Änderungen speichern?"; false when the record is to stay shown unsaved.
    bool askToSaveChanges();
    // SaveRecord, with a changed "Kosten/Jahr" recorded as changed on that day.
    bool saveShownRecord(QDate costChangedOn);
    // Before leaving a record: the save question when something is new or changed.
    // False when the record is to stay shown: the caller does not move on.
    bool saveQuestion();
    void showStatus();
    bool mayQuitDuringBackup();
    // After every change of the contracts: the open lists and the cost window follow.
    void contractsChanged();
    // Another program changed, deleted or spoiled the contract file.
    void contractFileChangedOnDisk(ContractBook::Disk disk);
    // The answers to the book's questions, through the dialogs.
    bool answer(ContractBook::Question question);
    // The open contract list shows the lines as they are now, filled and sorted as before.
    void refreshContractList();
    // What a save carried along with the contract: its document list, its history.
    void showSaveFollowUps(const ContractUseCases::SaveResult& saved);
    void showFileError(const FileResult& result);
    // The contract file could be read at last: its first record, or the user's edits kept.
    void showReadAgain();
    void information(const QString& text);
    ContractRecord shownRecord() const;
    Reminders::DueList reminderDueList() const;
    void showField(int index, const QString& text);

    ContractUseCases& m_useCases;
    ProgramData& m_programData;
    HistoryStore& m_history;
    AppPaths m_paths;
    Seams m_seams;
    AppSettings& m_settings;
    MainWindowControls m_ui;
    ContractBook& m_data;
    DeadlineEditor m_deadlines;
    RecordSearch m_search;
    PictureStrip* m_pictures;
    WindowSet* m_windows = nullptr;

    QString m_mailProgram;
    // "neu gelesen" stands in the message panel for a few seconds.
    QTimer m_reloadedMessage;
    // The first request for the due contracts after start stays silent when none is due.
    bool m_silentDueRequest = false;
    // What the contract list was last filled with.
    QString m_lawMessage;
    bool m_quitAfterBackup = false;
    // Fields too long to edit, whole, by field index; and the tooltips those edits had.
    QHash<int, QString> m_longFields;
    QHash<int, QString> m_readOnlyTips;
    bool m_centred = false;
};
