#include "usecases/ContractUseCases.h"

#include "common/Clock.h"
#include "common/DateText.h"
#include "csv/ContractImport.h"
#include "documents/DocumentIndex.h"
#include "history/HistoryStore.h"
#include "program/ProgramData.h"
#include "usecases/InterruptedSave.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 5, 20);

// A contract's fields: company, cost, number and end as given; the dates in the desktop's form,
// as the contract file keeps them.
ContractRecord record(const QString& company, const QString& cost, const QString& number,
                      QDate end = QDate(2026, 12, 31)) {
    ContractRecord fields;
    fields[ContractField::Company] = company;
    fields[ContractField::StartDate] = DateText::format(QDate(2025, 1, 1));
    fields[ContractField::ContractType] = u"Strom"_s;
    fields[ContractField::NoticeDays] = u"30"_s;
    fields[ContractField::YearlyCost] = cost;
    fields[ContractField::ContractNo] = number;
    fields[ContractField::EndDate] = DateText::format(end);
    fields[ContractField::CancelDate] = DateText::format(end.addDays(-30));
    return fields;
}

QList<EventKind> kindsOf(const QList<ContractEvent>& events) {
    QList<EventKind> kinds;
    for (const ContractEvent& event : events)
        kinds.append(event.kind);
    return kinds;
}

// One run of the program over a data folder: its data, its history and the use cases, as the
// window program builds them. A new run reads everything again, as after a restart.
struct ProgramRun {
    explicit ProgramRun(const QString& dataDir)
        : data(AppPaths::inDataDir(dataDir)), history(data.paths().historyStoreFile()),
          useCases(data, history, clock) {
        data.contracts().load();
        history.open();
    }
    ContractBook& book() { return data.contracts(); }
    // Shows the stored contract at `index`, as the window does before the user edits it.
    void show(int index) {
        book().setCurrentIndex(index);
        book().setNewRecord(false);
    }

    FixedClock clock{kToday};
    ProgramData data;
    HistoryStore history;
    ContractUseCases useCases;
};

class ContractUseCasesTest : public ::testing::Test {
  protected:
    QString dataDir() const { return folder.path() + u'/'; }
    std::unique_ptr<ProgramRun> start() const { return std::make_unique<ProgramRun>(dataDir()); }
    // Stores two contracts as the user would, each with a history of one sending.
    void storeContracts(ProgramRun& run) const {
        run.book().setNewRecord(true);
        ASSERT_TRUE(run.useCases.saveRecord({record(u"Strom AG"_s, u"100"_s, u"S-1"_s)}).stored);
        run.book().setNewRecord(true);
        ASSERT_TRUE(run.useCases.saveRecord({record(u"Gas AG"_s, u"200"_s, u"G-1"_s)}).stored);
        for (int index : {0, 1})
            ASSERT_TRUE(run.history.addEvent(run.book().identityAt(index),
                                             {.kind = EventKind::LetterWritten, .day = kToday}));
    }

    TempFolder folder;
};

// What a save records of the contract it replaced: a changed "Kosten/Jahr" dated as asked, an
// extension that moved the end; a save that changes neither, or a new contract, records nothing.
struct SaveCase {
    const char* name;
    QString cost;
    QDate end;
    bool extended;
    QList<EventKind> recorded; // newest first
};

class SaveRecords : public ContractUseCasesTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveRecords, TheChangesOfTheContractInItsHistory) {
    const SaveCase& c = GetParam();
    const auto run = start();
    storeContracts(*run);
    run->show(1);
    const QDate letterDay(2026, 7, 1);
    const ContractUseCases::SaveResult saved = run->useCases.saveRecord(
        {record(u"Gas AG"_s, c.cost, u"G-1"_s, c.end), c.extended, letterDay});
    ASSERT_TRUE(saved.stored) << saved.stored.error.toStdString();
    EXPECT_EQ(saved.save, ContractBook::Save::Replaced);
    EXPECT_TRUE(saved.recorded);

    // What the next start reads: the history of the saved contract, none of the other's.
    const auto next = start();
    QList<EventKind> expected = c.recorded;
    expected.append(EventKind::LetterWritten);
    const QList<ContractEvent> events = next->history.events(next->book().identityAt(1));
    EXPECT_EQ(kindsOf(events), expected);
    EXPECT_EQ(kindsOf(next->history.events(next->book().identityAt(0))),
              QList{EventKind::LetterWritten});
    for (const ContractEvent& event : events) {
        if (event.kind == EventKind::CostChanged) {
            EXPECT_EQ(event.day, letterDay);
            EXPECT_EQ(event.previousCost, u"200"_s);
            EXPECT_EQ(event.newCost, c.cost);
        }
        if (event.kind == EventKind::Extended) {
            EXPECT_EQ(event.day, kToday);
            EXPECT_EQ(event.previousEnd, QDate(2026, 12, 31));
            EXPECT_EQ(event.newEnd, c.end);
        }
    }
    // Nothing waits to be completed.
    EXPECT_FALSE(QFileInfo::exists(next->useCases.interruptedSaveFile()));
}

INSTANTIATE_TEST_SUITE_P(
    ContractUseCases, SaveRecords,
    ::testing::Values(
        SaveCase{"Unchanged", u"200"_s, QDate(2026, 12, 31), false, {}},
        SaveCase{"CostChanged", u"240"_s, QDate(2026, 12, 31), false, {EventKind::CostChanged}},
        // An end typed anew is no extension; the term dialog's is.
        SaveCase{"EndTyped", u"200"_s, QDate(2027, 12, 31), false, {}},
        SaveCase{"Extended", u"200"_s, QDate(2027, 12, 31), true, {EventKind::Extended}},
        SaveCase{"ExtendedAtANewPrice",
                 u"240"_s,
                 QDate(2027, 12, 31),
                 true,
                 {EventKind::CostChanged, EventKind::Extended}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContractUseCasesTest, ANewContractStartsWithoutHistory) {
    const auto run = start();
    storeContracts(*run);
    run->book().setNewRecord(true);
    const ContractUseCases::SaveResult saved =
        run->useCases.saveRecord({record(u"Wasser AG"_s, u"50"_s, u"W-1"_s), true, kToday});
    ASSERT_TRUE(saved.stored);
    EXPECT_EQ(saved.save, ContractBook::Save::Appended);
    EXPECT_TRUE(run->history.events(run->book().identityAt(2)).isEmpty());
}

// The document list follows a contract whose company changed with the save.
TEST_F(ContractUseCasesTest, ASaveCarriesTheDocumentListToTheNewName) {
    const auto run = start();
    storeContracts(*run);
    const QString oldKey = DocumentIndex::documentKey(u"Gas AG"_s, u"G-1"_s);
    ASSERT_TRUE(DocumentIndex::addDocumentOnce(dataDir(), oldKey, u"/tmp/vertrag.pdf"_s));
    run->show(1);
    const ContractUseCases::SaveResult saved =
        run->useCases.saveRecord({record(u"Gas Nord AG"_s, u"200"_s, u"G-1"_s)});
    ASSERT_TRUE(saved.stored);
    ASSERT_TRUE(saved.documents.has_value());
    EXPECT_TRUE(saved.documents->result);
    const QString newKey = DocumentIndex::documentKey(u"Gas Nord AG"_s, u"G-1"_s);
    EXPECT_TRUE(QFileInfo(dataDir() + DocumentIndex::indexFileName(newKey)).isFile());
    EXPECT_FALSE(QFileInfo(dataDir() + DocumentIndex::indexFileName(oldKey)).exists());
}

// A save cut off between the contract file and its history: the next start records what the
// save was to record, once, for the contract it saved.
TEST_F(ContractUseCasesTest, TheNextStartCompletesASaveCutOffBeforeItsHistory) {
    {
        const auto run = start();
        storeContracts(*run);
        run->show(1);
        run->useCases.setAfterContractFileWritten([] { return false; });
        ASSERT_TRUE(
            run->useCases.saveRecord({record(u"Gas AG"_s, u"240"_s, u"G-1"_s), false, kToday})
                .stored);
        EXPECT_EQ(kindsOf(run->history.events(run->book().identityAt(1))),
                  QList{EventKind::LetterWritten});
        EXPECT_TRUE(QFileInfo::exists(run->useCases.interruptedSaveFile()));
    }
    const auto next = start();
    ASSERT_TRUE(next->useCases.completeInterruptedSave());
    const QList<ContractEvent> events = next->history.events(next->book().identityAt(1));
    ASSERT_EQ(kindsOf(events), (QList{EventKind::CostChanged, EventKind::LetterWritten}));
    EXPECT_EQ(events.first().newCost, u"240"_s);
    EXPECT_FALSE(QFileInfo::exists(next->useCases.interruptedSaveFile()));
    EXPECT_TRUE(next->history.events(next->book().identityAt(0)).size() == 1);

    // Once: a start after it finds nothing left to do.
    const auto third = start();
    EXPECT_TRUE(third->useCases.completeInterruptedSave());
    EXPECT_EQ(third->history.events(third->book().identityAt(1)).size(), 2);
}

// Cut off even before the history named the saved line: an extension at a new price changes
// more than one field, so the history stands without a contract at the next start. It goes on
// with the saved line, and gets the events.
TEST_F(ContractUseCasesTest, ASaveCutOffBeforeTheHistoryNamedItsLineKeepsTheHistory) {
    QString before;
    {
        const auto run = start();
        storeContracts(*run);
        before = run->book().lines().line(1);
    }
    const ContractRecord after = record(u"Gas AG"_s, u"240"_s, u"G-1"_s, QDate(2027, 12, 31));
    QByteArray file = readWholeFile(dataDir() + u"kalvenor.csv"_s);
    file.replace(before.toLatin1(), after.toLine().toLatin1());
    writeWholeFile(dataDir() + u"kalvenor.csv"_s, file);
    const QList<ContractEvent> events{{.kind = EventKind::Extended,
                                       .day = kToday,
                                       .previousEnd = QDate(2026, 12, 31),
                                       .newEnd = QDate(2027, 12, 31)},
                                      {.kind = EventKind::CostChanged,
                                       .day = kToday,
                                       .previousCost = u"200"_s,
                                       .newCost = u"240"_s}};

    const auto next = start();
    ASSERT_TRUE(InterruptedSave(qEnvironmentVariable("XDG_STATE_HOME") + u"/kalvenor"_s, dataDir())
                    .keep({before, after.toLine(), events}));
    ASSERT_EQ(next->history.orphanCount(), 1);
    ASSERT_TRUE(next->useCases.completeInterruptedSave());
    EXPECT_EQ(next->history.orphanCount(), 0);
    EXPECT_EQ(kindsOf(next->history.events(next->book().identityAt(1))),
              (QList{EventKind::CostChanged, EventKind::Extended, EventKind::LetterWritten}));
}

// A save that never reached the contract file (cut off before its write was renamed into
// place), or whose line was changed since: nothing of it is recorded.
TEST_F(ContractUseCasesTest, ASaveThatNeverReachedTheFileRecordsNothing) {
    const auto run = start();
    storeContracts(*run);
    const InterruptedSave journal(qEnvironmentVariable("XDG_STATE_HOME") + u"/kalvenor"_s,
                                  dataDir());
    ASSERT_EQ(journal.path(), run->useCases.interruptedSaveFile());
    const ContractEvent changed{.kind = EventKind::CostChanged,
                                .day = kToday,
                                .previousCost = u"200"_s,
                                .newCost = u"240"_s};
    ASSERT_TRUE(journal.keep({run->book().lines().line(1),
                              record(u"Gas AG"_s, u"240"_s, u"G-1"_s).toLine(),
                              {changed}}));
    EXPECT_TRUE(run->useCases.completeInterruptedSave());
    EXPECT_EQ(kindsOf(run->history.events(run->book().identityAt(1))),
              QList{EventKind::LetterWritten});
    EXPECT_FALSE(QFileInfo::exists(journal.path()));
}

// An import takes its new contracts with the dates of conclusion their rows give, and the rows
// of contracts already there complete what their Vertragsakten lack.
TEST_F(ContractUseCasesTest, AnImportRecordsTheFactsOfNewAndKnownContracts) {
    const auto run = start();
    storeContracts(*run);
    const QString file = folder.writeFile(u"neu.csv"_s, "Firma;Kundennummer;Vertragsschluss\n"
                                                        "Neu GmbH;N-1;2024-03-15\n"
                                                        "Gas AG;G-1;2020-01-01\n");
    ContractImport import(file);
    ASSERT_EQ(import.read(), ContractImport::Reading::Read);
    import.planAgainst(run->book().lines(), kToday);
    const ContractUseCases::ImportResult imported = run->useCases.importPlanned(import, false);
    EXPECT_EQ(imported.added, 1);
    EXPECT_TRUE(imported.appended);
    EXPECT_TRUE(imported.recorded);
    EXPECT_TRUE(imported.completion);
    EXPECT_EQ(imported.completionLines(), QStringList{u"Vertragsakten ergänzt: 1"_s});

    const auto next = start();
    ASSERT_EQ(next->book().count(), 3);
    const auto concluded = [&](int index) {
        return next->history
            .attribute(next->book().identityAt(index), ContractLaw::concludedAttribute())
            .value_or(QString());
    };
    EXPECT_EQ(concluded(2), u"2024-03-15"_s);
    EXPECT_EQ(concluded(1), u"2020-01-01"_s);
    EXPECT_EQ(concluded(0), QString());
}

// The due selection, the calendar and the export read the Vertragsakten by one route: a
// contract whose end was confirmed is no longer due.
TEST_F(ContractUseCasesTest, TheDueSelectionReadsTheHistory) {
    const auto run = start();
    run->book().setNewRecord(true);
    ASSERT_TRUE(
        run->useCases.saveRecord({record(u"Strom AG"_s, u"100"_s, u"S-1"_s, QDate(2026, 6, 30))})
            .stored);
    EXPECT_EQ(run->useCases.dueContracts(60).due.size(), 1);
    ASSERT_TRUE(run->history.addEvent(
        run->book().identityAt(0),
        {.kind = EventKind::Confirmed, .day = kToday, .confirmedEnd = QDate(2026, 6, 30)}));
    EXPECT_TRUE(run->useCases.dueContracts(60).due.isEmpty());
    EXPECT_EQ(run->useCases.lawFactsOfAll().size(), 1);
}

// An event a window reports joins the contract's history, its proof the contract's documents
// once; a proof that cannot be filed keeps the event in the history all the same.
TEST_F(ContractUseCasesTest, AnEventIsRecordedWithItsProof) {
    const auto run = start();
    storeContracts(*run);
    const ContractIdentity gas = run->book().identityAt(1);
    const ContractEvent sent{.kind = EventKind::Sent,
                             .day = kToday,
                             .endAsked = QDate(2026, 12, 31),
                             .way = SendingWay::Registered,
                             .document = u"/tmp/einschreiben.pdf"_s};
    for (int time = 0; time < 2; ++time) {
        const ContractUseCases::EventResult recorded = run->useCases.recordEvent(gas, sent);
        EXPECT_TRUE(recorded.document);
        EXPECT_TRUE(recorded.history);
    }
    const QString index =
        dataDir() + DocumentIndex::indexFileName(DocumentIndex::documentKey(u"Gas AG"_s, u"G-1"_s));
    EXPECT_EQ(readWholeFile(index).count("einschreiben.pdf"), 1);
    EXPECT_EQ(kindsOf(run->history.events(gas)).count(EventKind::Sent), 2);

    // A folder where the index should be: the event is kept, the failure told.
    const ContractIdentity power = run->book().identityAt(0);
    QDir().mkpath(dataDir() + DocumentIndex::indexFileName(
                                  DocumentIndex::documentKey(u"Strom AG"_s, u"S-1"_s)));
    const ContractUseCases::EventResult recorded = run->useCases.recordEvent(power, sent);
    EXPECT_FALSE(recorded.document);
    EXPECT_TRUE(recorded.history);
    EXPECT_EQ(kindsOf(run->history.events(power)).count(EventKind::Sent), 1);
}

// An export never replaces one of the program's data files.
TEST_F(ContractUseCasesTest, AnExportNeverReplacesADataFile) {
    const auto run = start();
    storeContracts(*run);
    const QByteArray contracts = readWholeFile(dataDir() + u"kalvenor.csv"_s);
    EXPECT_FALSE(
        run->useCases.writeExport(dataDir() + u"kalvenor.csv"_s, run->useCases.csvExport()));
    EXPECT_EQ(readWholeFile(dataDir() + u"kalvenor.csv"_s), contracts);
    const QString target = folder.path(u"export.csv"_s);
    ASSERT_TRUE(run->useCases.writeExport(target, run->useCases.csvExport()));
    EXPECT_TRUE(readWholeFile(target).contains("Gas AG"));
}

} // namespace
