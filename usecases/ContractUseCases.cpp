#include "usecases/ContractUseCases.h"

#include "common/Clock.h"
#include "common/ExportTarget.h"
#include "common/SafeWrite.h"
#include "common/TextHelpers.h"
#include "csv/ContractImport.h"
#include "history/HistoryStore.h"
#include "lifecycle/CancellationCourse.h"
#include "model/YearRoll.h"
#include "program/ProgramData.h"
#include "reminders/CalendarExport.h"

using namespace Qt::StringLiterals;

ContractUseCases::ContractUseCases(ProgramData& data, HistoryStore& history, const Clock& clock,
                                   QObject* parent)
    : QObject(parent), m_data(data), m_history(history), m_clock(clock) {
    // The cancellation rules read the history, by this one route.
    m_data.setLawFacts([this] { return m_history.lawFactsOfAll(); });
    // The history pairs its records with the book's lines before anyone reads the book anew.
    m_history.followBook(contracts());
    // What is kept by a contract's identity follows every save and delete.
    connect(&contracts(), &ContractBook::identitiesMoved, this,
            [this](const QList<ContractBook::IdentityMove>& moves) {
                if (const FileResult followed = m_history.follow(moves); !followed)
                    emit historyNotWritten(followed);
            });
}

ContractBook& ContractUseCases::contracts() {
    return m_data.contracts();
}

void ContractUseCases::keepCalendarFileUpdated() {
    const auto report = [this](const FileResult& written) { emit calendarNotWritten(written); };
    m_data.keepCalendarFileUpdated(m_clock, report);
    if (std::exchange(m_calendarFollows, true))
        return;
    // A price letter or a confirmation recorded in a Vertragsakte can change a date of it.
    connect(&m_history, &HistoryStore::changed, this, [this, report] {
        if (const FileResult written = m_data.updateCalendarFile(m_clock.now()); !written)
            report(written);
    });
}

FileResult ContractUseCases::deleteRecord(int index) {
    return contracts().remove(index);
}

ContractLaw::FactsByKey ContractUseCases::lawFactsOfAll() {
    return m_data.lawFacts();
}

ContractLaw::FactsByKey ContractUseCases::costFactsOfAll() {
    return m_history.lawFactsOfAll(HistoryStore::Course::WithCostChanges);
}

ContractLaw::Facts ContractUseCases::stateFactsOf(int index) {
    ContractBook& book = contracts();
    if (index < 0 || index >= book.count())
        return {};
    const ContractRecord record = ContractRecord::fromLine(book.lines().line(index));
    // The ordinal of the identity takes reading the lines before the record: only a contract
    // the store holds anything for pays it; for the others the type's suggestion is all.
    if (!m_history.holdsAny(TrimText(record[ContractField::Company]),
                            TrimText(record[ContractField::ContractNo])))
        return {};
    // The state and what the law allows: not the whole course.
    return m_history.lawFacts(book.identityAt(index), record[ContractField::ContractType],
                              HistoryStore::Course::State);
}

bool ContractUseCases::rollIntoThisYear(ContractRecord& record,
                                        const ContractLaw::Facts& facts) const {
    const QDate today = m_clock.today();
    return m_data.autoExtend() && ContractLife::stateOf(facts.course, today).runs() &&
           rollToThisYear(record, today);
}

Reminders::DueList ContractUseCases::dueContracts(std::optional<int> leadDays) const {
    return m_data.dueContracts(m_clock.today(), leadDays);
}

ContractUseCases::EventResult ContractUseCases::recordEvent(const ContractIdentity& contract,
                                                            const ContractEvent& event) {
    EventResult result;
    // A proof the user picked joins the contract's documents; the letter's PDF is there already.
    if (!event.document.isEmpty())
        result.document = DocumentIndex::addDocumentOnce(
            m_data.paths().dataDir,
            DocumentIndex::documentKey(contract.company, contract.contractNo), event.document);
    result.history = m_history.addEvent(contract, event);
    return result;
}

QByteArray ContractUseCases::csvExport() {
    return CsvExchange::exportContracts(contracts().lines(), lawFactsOfAll(), m_clock.today());
}

QByteArray ContractUseCases::calendarExport() {
    return CalendarExport::calendarText(contracts().lines(), m_data.calendarRequest(m_clock.now()));
}

FileResult ContractUseCases::writeExport(const QString& path, const QByteArray& bytes) const {
    if (const FileResult target = checkExportTarget(path, m_data.paths().dataDir); !target)
        return target;
    return writeFileSafely(path, bytes, FileAccess::UserChoice);
}

QStringList ContractUseCases::ImportResult::completionLines() const {
    return ContractImport::completionLines(completed, differing);
}

ContractUseCases::ImportResult ContractUseCases::importPlanned(const ContractImport& import,
                                                               bool withUnreadable) {
    ImportResult result;
    ContractBook& book = contracts();
    result.added = import.linesToAdd(withUnreadable).size();
    if (result.added > 0) {
        const qsizetype firstAppended = book.count();
        result.appended = import.appendTo(book, withUnreadable);
        if (!result.appended)
            return result;
        // The dates of conclusion the file gave go into the history of the new contracts.
        if (const auto concluded = import.lawOfAppended(book, firstAppended);
            !concluded.isEmpty()) {
            result.recorded = m_history.setLawFactsOfMany(concluded);
            if (!result.recorded) {
                for (const auto& [identity, facts] : concluded)
                    result.notRecorded.append(SingleLineCell(identity.company));
                return result;
            }
        }
    }
    // Rows of contracts already there complete what their Vertragsakten lack: importing a file
    // again completes an import that was cut off.
    const HistoryStore::Completion completed = m_history.completeLawFacts(import.plan().lawOfKnown);
    result.completionTried = true;
    result.completion = completed.result;
    result.completed = completed.completed;
    result.differing = completed.differing;
    return result;
}
