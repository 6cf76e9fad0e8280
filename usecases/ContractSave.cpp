// Saving the shown contract: the contract file, the document list that follows its key, and
// what the save changed in its history; and the completion of a save that was cut off.

#include "usecases/ContractUseCases.h"

#include "common/Clock.h"
#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "history/HistoryStore.h"
#include "history/facts/MachineId.h"
#include "program/ProgramData.h"
#include "usecases/InterruptedSave.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// After a save that changed the contract's document key: its document index follows it.
std::optional<DocumentIndex::KeyChangeResult> carryDocumentIndex(const QString& dataDir,
                                                                 const ContractBook& book,
                                                                 const QString& oldKey,
                                                                 const QString& newKey) {
    // Keys that differ only in blanks share one index file. Most saves keep the key or have no
    // documents: then no line needs decoding.
    const QString oldFile = DocumentIndex::indexFileName(oldKey);
    if (oldFile == DocumentIndex::indexFileName(newKey) || !QFileInfo(dataDir + oldFile).isFile())
        return std::nullopt;
    bool oldKeyStillUsed = false;
    for (const QString& line : book.MemoData()) {
        if (DocumentIndex::indexFileName(DocumentIndex::contractKey(line)) == oldFile) {
            oldKeyStillUsed = true;
            break;
        }
    }
    return DocumentIndex::followKeyChange(dataDir, oldKey, newKey, oldKeyStillUsed);
}

// The same event, whatever handle a history gave it.
bool sameEvent(ContractEvent a, ContractEvent b) {
    a.id = b.id = 0;
    return a == b;
}

} // namespace

QString ContractUseCases::interruptedSaveFile() const {
    return InterruptedSave(MachineId::standardFolder(), m_data.paths().dataDir).path();
}

QList<ContractEvent> ContractUseCases::savedChanges(const ContractRecord& before,
                                                    const ContractRecord& after,
                                                    const SaveRequest& request) const {
    const QDate today = m_clock.today();
    QList<ContractEvent> events;
    const QString oldCost = TrimText(before[ContractField::YearlyCost]);
    const QString newCost = TrimText(after[ContractField::YearlyCost]);
    if (oldCost != newCost) {
        ContractEvent changed;
        changed.kind = EventKind::CostChanged;
        changed.day = request.costChangedOn.isValid() ? request.costChangedOn : today;
        changed.previousCost = oldCost;
        changed.newCost = newCost;
        events.append(changed);
    }
    const QString oldEnd = TrimText(before[ContractField::EndDate]);
    const QString newEnd = TrimText(after[ContractField::EndDate]);
    if (request.extended && oldEnd != newEnd) {
        ContractEvent extended;
        extended.kind = EventKind::Extended;
        extended.day = today;
        extended.previousEnd = DateText::parse(oldEnd, today);
        extended.newEnd = DateText::parse(newEnd, today);
        // An end the fields do not give as a day stays readable as typed.
        if (!extended.previousEnd.isValid() || !extended.newEnd.isValid())
            extended.note = u"Vertragsende %1 → %2"_s.arg(oldEnd, newEnd);
        events.append(extended);
    }
    return events;
}

FileResult ContractUseCases::recordEvents(const ContractIdentity& contract,
                                          const QList<ContractEvent>& events) {
    if (events.isEmpty())
        return FileResult::success();
    return m_history.inOneTransaction([&] {
        for (const ContractEvent& event : events) {
            if (!m_history.addEvent(contract, event))
                return false;
        }
        return true;
    });
}

ContractUseCases::SaveResult ContractUseCases::saveRecord(const SaveRequest& request) {
    SaveResult result;
    ContractBook& book = contracts();
    // The line as stored before this save: its document key and what the save changes of it.
    const bool replacing =
        !book.isNewRecord() && book.currentIndex() >= 0 && book.currentIndex() < book.count();
    const QString beforeLine = replacing ? book.currentLine() : QString();
    const QString line = request.record.toLine();
    const QList<ContractEvent> events =
        replacing ? savedChanges(ContractRecord::fromLine(beforeLine), request.record, request)
                  : QList<ContractEvent>();
    // What the save is to record waits in the state folder until the history holds it. A
    // journal that cannot be kept does not stop the save: the contract is what the user asked
    // to keep.
    const InterruptedSave journal(MachineId::standardFolder(), m_data.paths().dataDir);
    const bool journalled = !events.isEmpty() && journal.keep({beforeLine, line, events});
    result.stored = book.store(line);
    result.save = book.lastSave();
    if (!result.stored || result.save != ContractBook::Save::Replaced) {
        if (journalled)
            journal.clear();
        return result;
    }
    result.documents =
        carryDocumentIndex(m_data.paths().dataDir, book, DocumentIndex::contractKey(beforeLine),
                           DocumentIndex::contractKey(book.currentLine()));
    if (m_afterContractFile && !m_afterContractFile())
        return result;
    result.recorded = recordEvents(book.identityAt(book.currentIndex()), events);
    // A history that could not be written keeps the journal: the next start tries again.
    if (journalled && result.recorded)
        journal.clear();
    return result;
}

FileResult ContractUseCases::completeInterruptedSave() {
    const InterruptedSave journal(MachineId::standardFolder(), m_data.paths().dataDir);
    const InterruptedSave::Found found = journal.find();
    if (!found.pending) {
        if (!found.unreadable)
            return FileResult::success();
        journal.clear();
        return FileResult::failure(
            u"Eine unterbrochene Speicherung ließ sich nicht lesen: Ob der Verlauf ihre "
            "Änderung der Jahreskosten oder die Verlängerung enthält, bitte in der Vertragsakte "
            "prüfen."_s);
    }
    const InterruptedSave::Pending& pending = *found.pending;
    ContractBook& book = contracts();
    int index = -1;
    for (int i = 0; i < book.count() && index < 0; ++i) {
        if (book.lines().line(i) == pending.after)
            index = i;
    }
    // The save never reached the contract file, or its line was changed since: what it was to
    // record belongs to no line there is.
    if (index < 0)
        return journal.clear();
    // A history that is off says so itself; the journal waits for it to work again.
    if (!m_history.open())
        return FileResult::success();
    const ContractIdentity identity = book.identityAt(index);
    // Cut off before the history named the saved line: when that differs from the line it
    // named in more than one field, the contract's history stands without a contract. The one
    // history of the old line's company and number goes on with the saved line.
    if (!m_history.identities().contains(identity)) {
        const ContractRecord old = ContractRecord::fromLine(pending.before);
        QList<HistoryStore::Orphan> candidates;
        for (const HistoryStore::Orphan& orphan : m_history.orphans()) {
            if (orphan.company == TrimText(old[ContractField::Company]) &&
                orphan.contractNo == TrimText(old[ContractField::ContractNo]))
                candidates.append(orphan);
        }
        if (candidates.size() == 1) {
            if (const FileResult assigned = m_history.assign(candidates.constFirst(), identity);
                !assigned)
                return assigned;
        }
    }
    const QList<ContractEvent> recorded = m_history.events(identity);
    QList<ContractEvent> missing;
    for (const ContractEvent& event : pending.events) {
        if (std::none_of(recorded.cbegin(), recorded.cend(),
                         [&](const ContractEvent& there) { return sameEvent(there, event); }))
            missing.append(event);
    }
    if (const FileResult completed = recordEvents(identity, missing); !completed)
        return completed;
    return journal.clear();
}
