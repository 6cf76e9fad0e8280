#pragma once

#include "book/ContractBook.h"
#include "common/FileResult.h"
#include "csv/CsvExchange.h"
#include "documents/DocumentIndex.h"
#include "law/LawFacts.h"
#include "model/ContractEvent.h"
#include "model/ContractRecord.h"
#include "reminders/DueContracts.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Clock;
class ContractImport;
class HistoryStore;
class ProgramData;

// What the user does with the contracts, once for the window program and the command line: each
// use case is one function here, and each records in the contracts' history what it causes. The
// windows show, ask and pick; the command line parses and prints; neither writes a file itself.
//
// Built over one run's data and its history, it ties them together: the history follows the
// book's saves and deletes, the cancellation rules read the history, and the calendar file (when
// the user keeps one) follows the contracts and their history.
class ContractUseCases : public QObject {
    Q_OBJECT
  public:
    ContractUseCases(ProgramData& data, HistoryStore& history, const Clock& clock,
                     QObject* parent = nullptr);

    ProgramData& data() { return m_data; }
    ContractBook& contracts();
    HistoryStore& history() { return m_history; }

    // The calendar file follows every change of the contracts and of their history from now
    // on; a write that fails is told by `calendarNotWritten`. Only a run that may write the data
    // folder asks for it.
    void keepCalendarFileUpdated();

    // ---- Save and delete ----

    // The shown record as the user saves it: its fields, whether its term was extended since it
    // was shown, and from when a changed "Kosten/Jahr" counts (a price letter's day).
    struct SaveRequest {
        ContractRecord record{};
        bool extended = false;
        QDate costChangedOn{};
    };
    struct SaveResult {
        FileResult stored;
        ContractBook::Save save = ContractBook::Save::Replaced;
        // A replaced contract's document list follows a changed company or number.
        std::optional<DocumentIndex::KeyChangeResult> documents;
        // The changed yearly cost and the extension, recorded in the history.
        FileResult recorded;
    };
    // Stores the record as the book's current one (replacing the line it was shown from, or
    // appended when new), carries its document list along and records what the save changed.
    SaveResult saveRecord(const SaveRequest& request);
    // Removes line `index` (see ContractBook::remove); its history is closed.
    FileResult deleteRecord(int index);

    // A save cut off between the contract file and its history (the program killed, the
    // machine off) is completed at the next start: the events the save was to record are
    // recorded for the line it wrote. Nothing to do gives success.
    FileResult completeInterruptedSave();
    // Where the save keeps what it is about to record until it has recorded it: a file of this
    // machine's state folder, named for the data folder.
    QString interruptedSaveFile() const;
    // Tests cut a save off here: after the contract file was written, before its history.
    void setAfterContractFileWritten(std::function<bool()> goOn) {
        m_afterContractFile = std::move(goOn);
    }

    // ---- Reading the contracts ----

    // What the Vertragsakten hold for the cancellation rules, every contract's, by the one route
    // the due selection, the calendar file and both exports take.
    ContractLaw::FactsByKey lawFactsOfAll();
    // The same with every changed "Kosten/Jahr": what the cost overview reads.
    ContractLaw::FactsByKey costFactsOfAll();
    // What the state and the rules need of the stored contract at `index`; for one the history
    // holds nothing, the suggestion its type gives.
    ContractLaw::Facts stateFactsOf(int index);
    // A running contract whose term ended in a past year, moved into this year when the user
    // lets contracts extend; true when it was moved. A cancelled or ended one stays.
    bool rollIntoThisYear(ContractRecord& record, const ContractLaw::Facts& facts) const;
    // The reminders' due selection today, by their lead time or by `leadDays`.
    Reminders::DueList dueContracts(std::optional<int> leadDays = std::nullopt) const;

    // ---- Events ----

    // Records an event of a contract that a window reports (a letter written, a sending
    // marked); a proof picked with it joins the contract's documents first. A proof that
    // cannot be filed does not keep the event out of the history.
    struct EventResult {
        FileResult document;
        FileResult history;
    };
    EventResult recordEvent(const ContractIdentity& contract, const ContractEvent& event);

    // ---- Exchange ----

    // The contracts as CSV, with what their Vertragsakten hold.
    QByteArray csvExport();
    // The calendar of the cancellation dates, as the calendar file would hold it.
    QByteArray calendarExport();
    // An export to a file the user named: never over one of the program's data files.
    FileResult writeExport(const QString& path, const QByteArray& bytes) const;

    // Takes a planned import into the book: its new contracts appended in one write, the law
    // facts their rows gave recorded, and rows of contracts already there completing what
    // their Vertragsakten lack (an import cut off before it recorded them, imported again).
    struct ImportResult {
        qsizetype added = 0;
        FileResult appended;
        // The law facts of the appended contracts; the companies whose facts were not recorded.
        FileResult recorded;
        QStringList notRecorded;
        // Set once the rows of known contracts were looked at.
        bool completionTried = false;
        FileResult completion;
        qsizetype completed = 0;
        qsizetype differing = 0;
        // "Vertragsakten ergänzt: n", "abweichend: n".
        QStringList completionLines() const;
    };
    ImportResult importPlanned(const ContractImport& import, bool withUnreadable);

  signals:
    // A write that follows another (the history after a delete, the calendar file) failed.
    void historyNotWritten(const FileResult& result);
    void calendarNotWritten(const FileResult& result);

  private:
    // What a save changed that belongs to the contract's history.
    QList<ContractEvent> savedChanges(const ContractRecord& before, const ContractRecord& after,
                                      const SaveRequest& request) const;
    FileResult recordEvents(const ContractIdentity& contract, const QList<ContractEvent>& events);

    ProgramData& m_data;
    HistoryStore& m_history;
    const Clock& m_clock;
    std::function<bool()> m_afterContractFile;
    bool m_calendarFollows = false;
};
