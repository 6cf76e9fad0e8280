#include "history/HistoryStore.h"

#include "book/ContractBook.h"
#include "lifecycle/CancellationCourse.h"
#include "model/ContractRecord.h"

#include "history/facts/FactLine.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A contract line: company first, cost fourteenth, number fifteenth, end sixteenth.
QString line(const QString& company, const QString& number, const QString& cost = u"100"_s) {
    return company + u";Weg 1;x@y.de;01.01.2026;;Strom;;;12345;Ort;;;30;"_s + cost + u";"_s +
           number + u";31.12.2027;;"_s;
}

ContractIdentity id(const QString& company, const QString& number = {}, int ordinal = 1) {
    return {company, number, ordinal};
}

ContractEvent sent(int day, SendingWay way = SendingWay::Registered) {
    return {.kind = EventKind::Sent,
            .day = QDate(2026, 1, day),
            .endAsked = QDate(2026, 12, 31),
            .way = way};
}

ContractEvent ended(int day) {
    return {.kind = EventKind::Ended, .day = QDate(2026, 1, day)};
}

QList<EventKind> kindsOf(const QList<ContractEvent>& events) {
    QList<EventKind> kinds;
    for (const ContractEvent& e : events)
        kinds.append(e.kind);
    return kinds;
}

// The machine id of the stores opened after it: as if on another computer.
class Machine {
  public:
    Machine() { use(); }
    void use() const { qputenv("XDG_STATE_HOME", m_state.path().toLocal8Bit()); }

  private:
    QTemporaryDir m_state;
};

class HistoryStoreTest : public ::testing::Test {
  protected:
    QString path() const { return folder.path(HistoryStore::fileName()); }
    QString logFolder() const { return folder.path(HistoryStore::logFolderName()); }
    QByteArray logs() const {
        QByteArray all;
        for (const QFileInfo& log : QDir(logFolder()).entryInfoList(QDir::Files, QDir::Name))
            all += readWholeFile(log.filePath());
        return all;
    }
    // Every file below the data folder with its bytes.
    QMap<QString, QByteArray> dataFolder() const {
        QMap<QString, QByteArray> files;
        for (const QFileInfo& file : QDir(folder.path()).entryInfoList(QDir::Files))
            files.insert(file.fileName(), readWholeFile(file.filePath()));
        for (const QFileInfo& file : QDir(logFolder()).entryInfoList(QDir::Files))
            files.insert(u"verlauf/"_s + file.fileName(), readWholeFile(file.filePath()));
        return files;
    }
    TempFolder folder;
    Machine here;
};

TEST_F(HistoryStoreTest, KeepsEventsAndAttributesInThisMachinesLogInFixedForms) {
    const LineStore lines =
        LineStore::fromLines({line(u"Stadtwerke"_s, u"4711"_s), line(u"Fit"_s, QString())});
    {
        HistoryStore store(path());
        store.setLines(lines);
        ASSERT_TRUE(store.open());
        EXPECT_FALSE(QFileInfo::exists(logFolder())) << "made before anything was recorded";
        ASSERT_TRUE(store
                        .setAttribute(id(u"Stadtwerke"_s, u"4711"_s),
                                      ContractLaw::concludedAttribute(), u"2024-03-15"_s)
                        .ok);
        ContractEvent registered = sent(5);
        registered.tracking = u"RR123456789DE"_s;
        ASSERT_TRUE(store.addEvent(id(u"Stadtwerke"_s, u"4711"_s), registered).ok);
        ASSERT_TRUE(store.addEvent(id(u"Stadtwerke"_s, u"4711"_s),
                                   {.kind = EventKind::Confirmed, .day = QDate(2026, 1, 20),
                                    .confirmedEnd = QDate(2026, 12, 31), .note = u"per Post"_s})
                        .ok);
        ASSERT_TRUE(store.addEvent(id(u"Stadtwerke"_s, u"4711"_s),
                                   {.kind = EventKind::LetterWritten, .day = QDate(2026, 1, 5)})
                        .ok);
        ASSERT_TRUE(store.addEvent(id(u"Fit"_s), ended(2)).ok);
        EXPECT_EQ(fileMode(logFolder()), 0700);
        EXPECT_EQ(QDir(logFolder()).entryList(QDir::Files).size(), 1) << "one log per machine";
        EXPECT_EQ(fileMode(QDir(logFolder()).entryInfoList(QDir::Files).first().filePath()), 0600);
    }
    HistoryStore again(path());
    again.setLines(lines);
    EXPECT_EQ(again.attribute(id(u"Stadtwerke"_s, u"4711"_s), ContractLaw::concludedAttribute()),
              u"2024-03-15"_s);
    EXPECT_FALSE(again.attribute(id(u"Fit"_s), ContractLaw::concludedAttribute()));
    const QList<ContractEvent> events = again.events(id(u"Stadtwerke"_s, u"4711"_s));
    // Newest first; of one day the one recorded last first.
    EXPECT_EQ(kindsOf(events),
              (QList<EventKind>{EventKind::Confirmed, EventKind::LetterWritten, EventKind::Sent}));
    EXPECT_EQ(events[2].way, SendingWay::Registered);
    EXPECT_EQ(events[2].endAsked, QDate(2026, 12, 31));
    EXPECT_EQ(events[2].tracking, u"RR123456789DE"_s);
    EXPECT_EQ(events[0].note, u"per Post"_s);
    EXPECT_EQ(kindsOf(again.events(id(u"Fit"_s))), QList<EventKind>{EventKind::Ended});

    // Codes and ISO days only: the log reads the same under every desktop locale.
    const QByteArray log = logs();
    EXPECT_TRUE(log.contains("\tday=2026-01-05\t")) << log.toStdString();
    EXPECT_TRUE(log.contains("\tway=registered\t")) << log.toStdString();
    EXPECT_TRUE(log.contains("\ttracking=RR123456789DE\t")) << log.toStdString();
    EXPECT_FALSE(log.contains("05.01.2026"));
    EXPECT_FALSE(log.contains("Einschreiben"));

    // Corrections and deletions are facts of their own: nothing written is changed.
    ContractEvent mended = events[0];
    mended.confirmedEnd = QDate(2027, 1, 31);
    ASSERT_TRUE(again.updateEvent(mended).ok);
    ASSERT_TRUE(again.removeEvent(events[1].id).ok);
    ASSERT_TRUE(again
                    .setAttribute(id(u"Stadtwerke"_s, u"4711"_s), ContractLaw::concludedAttribute(),
                                  QString())
                    .ok);
    EXPECT_TRUE(logs().startsWith(log));
    HistoryStore third(path());
    third.setLines(lines);
    const QList<ContractEvent> now = third.events(id(u"Stadtwerke"_s, u"4711"_s));
    EXPECT_EQ(kindsOf(now), (QList<EventKind>{EventKind::Confirmed, EventKind::Sent}));
    EXPECT_EQ(now[0].confirmedEnd, QDate(2027, 1, 31));
    EXPECT_FALSE(
        third.attribute(id(u"Stadtwerke"_s, u"4711"_s), ContractLaw::concludedAttribute()));
}

// What the cancellation rules read: the law attributes, price letters and course of one
// contract or of all, and whether a company and number have anything at all.
TEST_F(HistoryStoreTest, KeepsTheLawFactsAndSaysWhichContractsItHolds) {
    HistoryStore store(path());
    store.setLines(LineStore::fromLines(
        {line(u"A"_s, u"N-1"_s), line(u"A"_s, u"N-1"_s, u"200"_s), line(u"B"_s, u"N-1"_s)}));
    EXPECT_FALSE(store.holdsAny(u"A"_s, u"N-1"_s));
    EXPECT_TRUE(store.lawFactsOfAll().isEmpty());
    EXPECT_EQ(store.lawFacts(id(u"A"_s, u"N-1"_s), u"DSL"_s).form, ContractLaw::Form::Telecom);

    ContractLaw::Facts facts;
    facts.form = ContractLaw::Form::Insurance;
    facts.formConfirmed = true;
    facts.termStart = QDate(2023, 1, 1);
    facts.termMonths = 60;
    ASSERT_TRUE(store.setLawFacts(id(u"A"_s, u"N-1"_s, 2), facts).ok);
    const ContractLaw::PriceLetter letter{QDate(2025, 11, 1), QDate(2025, 11, 5), QDate(2026, 1, 1),
                                          Cents(8500)};
    ASSERT_TRUE(store.addEvent(id(u"A"_s, u"N-1"_s, 2), letter.event()).ok);
    ASSERT_TRUE(store.addEvent(id(u"B"_s, u"N-1"_s), sent(3)).ok);

    facts.priceLetters = {letter};
    facts.course = {}; // a price letter is not part of the cancellation's course
    EXPECT_EQ(store.lawFacts(id(u"A"_s, u"N-1"_s, 2), u"DSL"_s), facts) << "a confirmed form wins";
    ContractLaw::Facts ofB;
    ofB.course = store.events(id(u"B"_s, u"N-1"_s));
    ASSERT_EQ(ofB.course.size(), 1);
    EXPECT_EQ(store.lawFactsOfAll(),
              (ContractLaw::FactsByKey{{id(u"A"_s, u"N-1"_s, 2).key(), facts},
                                       {id(u"B"_s, u"N-1"_s).key(), ofB}}));
    EXPECT_TRUE(store.holdsAny(u"A"_s, u"N-1"_s)) << "whatever the ordinal";
    EXPECT_FALSE(store.holdsAny(u"C"_s, u"N-1"_s));

    // Emptied fields are removed.
    ASSERT_TRUE(store.setLawFacts(id(u"A"_s, u"N-1"_s, 2), {}).ok);
    EXPECT_FALSE(store.attribute(id(u"A"_s, u"N-1"_s, 2), ContractLaw::formAttribute()));
}

// A long history is read from its newest end: so many events, newest first, and how many there
// are; a correction moves an event, a deletion takes it out, on this machine as on the next.
TEST_F(HistoryStoreTest, ReadsTheNewestEventsOfALongHistoryAndItsStateCheaply) {
    const LineStore lines = LineStore::fromLines({line(u"Fit"_s, u"F-1"_s)});
    const ContractIdentity fit = id(u"Fit"_s, u"F-1"_s);
    HistoryStore store(path());
    store.setLines(lines);
    // Three notes a day, recorded out of their days' order.
    for (int n : {7, 8, 6, 1, 2, 0, 3, 4, 5, 9, 10, 11})
        ASSERT_TRUE(store
                        .addEvent(fit, {.kind = EventKind::LetterWritten,
                                        .day = QDate(2026, 1, 1 + n / 3),
                                        .note = QString::number(n)})
                        .ok);
    const auto notes = [](const QList<ContractEvent>& events) {
        QStringList texts;
        for (const ContractEvent& event : events)
            texts.append(event.note);
        return texts;
    };
    // Of one day, the one recorded last counts as the newer.
    const QStringList newestFirst{u"11"_s, u"10"_s, u"9"_s, u"6"_s, u"8"_s, u"7"_s,
                                  u"5"_s,  u"4"_s,  u"3"_s, u"0"_s, u"2"_s, u"1"_s};
    ASSERT_EQ(notes(store.events(fit)), newestFirst);
    struct Case {
        qsizetype limit;
        QStringList shown;
    };
    for (const Case& c : {Case{0, {}}, Case{4, newestFirst.mid(0, 4)}, Case{12, newestFirst},
                          Case{200, newestFirst}}) {
        const HistoryStore::Newest newest = store.newestEvents(fit, c.limit);
        EXPECT_EQ(notes(newest.events), c.shown) << c.limit;
        EXPECT_EQ(newest.count, 12) << c.limit;
    }

    // Mended and deleted after it was read: the next read follows.
    ContractEvent oldest = store.events(fit).constLast();
    oldest.day = QDate(2026, 2, 1);
    ASSERT_TRUE(store.updateEvent(oldest).ok);
    ASSERT_TRUE(store.removeEvent(store.events(fit)[1].id).ok);
    const QStringList now{u"1"_s, u"10"_s, u"9"_s};
    EXPECT_EQ(notes(store.newestEvents(fit, 3).events), now);
    EXPECT_EQ(store.newestEvents(fit, 3).count, 11);
    HistoryStore next(path());
    next.setLines(lines);
    EXPECT_EQ(notes(next.newestEvents(fit, 3).events), now);
    EXPECT_EQ(next.newestEvents(fit, 3).count, 11);

    // The state reads the cancellation's course from its last sending or refusal on: the same
    // state as all of it gives, without the notes and the older cancellations.
    const QDate today(2026, 6, 1);
    for (const ContractEvent& event :
         {sent(5), ContractEvent{.kind = EventKind::Confirmed, .day = QDate(2026, 1, 9)},
          ContractEvent{.kind = EventKind::Refused, .day = QDate(2026, 1, 10)}, sent(12),
          ContractEvent{.kind = EventKind::Confirmed,
          .day = QDate(2026, 1, 20),
          .confirmedEnd = QDate(2026, 12, 31)}})
        ASSERT_TRUE(store.addEvent(fit, event).ok);
    const QList<ContractEvent> stateCourse =
        store.lawFacts(fit, u"Fitness"_s, HistoryStore::Course::State).course;
    EXPECT_EQ(kindsOf(stateCourse), (QList<EventKind>{EventKind::Sent, EventKind::Confirmed}));
    const ContractLife::State state = ContractLife::stateOf(stateCourse, today);
    EXPECT_EQ(state, ContractLife::stateOf(store.lawFacts(fit, u"Fitness"_s).course, today));
    EXPECT_EQ(state.phase, ContractLife::State::Phase::Confirmed);
    EXPECT_EQ(state.sentOn, QDate(2026, 1, 12));
    EXPECT_EQ(state.confirmedEnd, QDate(2026, 12, 31));
}

// Another program (a sync tool, a spreadsheet) changes the contract file: every history stays
// with its contract, and one no line carries any more is given to none.
TEST_F(HistoryStoreTest, OutsideEditsNeverHandAHistoryToAnotherContract) {
    const QString gym1 = line(u"Fit"_s, QString(), u"300"_s);
    const QString gym2 = line(u"Fit"_s, QString(), u"420"_s);
    const QString power = line(u"Stadtwerke"_s, u"4711"_s);
    const struct {
        const char* what;
        QStringList after;
        // Which line (by its index after the edit) carries the first gym's ended history, and
        // which the power contract's; -1: none.
        int endedGymAt;
        int powerAt;
        qsizetype orphans;
    } cases[] = {
        {"unchanged", {gym1, gym2, power}, 0, 2, 0},
        {"the first gym deleted", {gym2, power}, -1, 1, 1},
        {"reordered", {power, gym2, gym1}, 2, 0, 0},
        {"the company renamed", {line(u"FitX"_s, QString(), u"300"_s), gym2, power}, 0, 2, 0},
        {"the power number mended", {gym1, gym2, line(u"Stadtwerke"_s, u"4712"_s)}, 0, 2, 0},
        {"everything deleted", {}, -1, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder data;
        const QString store = data.path(HistoryStore::fileName());
        {
            HistoryStore history(store);
            history.setLines(LineStore::fromLines({gym1, gym2, power}));
            ASSERT_TRUE(history.addEvent(id(u"Fit"_s), ended(3)).ok);
            ASSERT_TRUE(history.addEvent(id(u"Stadtwerke"_s, u"4711"_s), sent(4)).ok);
        }
        // Read anew after the edit, as at the next start, and once more after that.
        for (int start = 0; start < 2; ++start) {
            HistoryStore history(store);
            const LineStore after = LineStore::fromLines(c.after);
            history.setLines(after);
            ContractIdentities walk;
            for (qsizetype i = 0; i < after.count(); ++i) {
                const ContractIdentity contract = walk.nextOfLine(after.line(i));
                const QList<EventKind> expected =
                    i == c.endedGymAt ? QList<EventKind>{EventKind::Ended}
                    : i == c.powerAt  ? QList<EventKind>{EventKind::Sent}
                                      : QList<EventKind>{};
                EXPECT_EQ(kindsOf(history.events(contract)), expected) << "line " << i;
            }
            EXPECT_EQ(history.orphans().size(), c.orphans);
        }
    }
}

// A contract saved in Kalvenor keeps its history with the line it now has, whatever fields the
// save changed; a later change outside Kalvenor still finds it.
TEST_F(HistoryStoreTest, FollowsTheBookThroughSavesAndDeletes) {
    TempFolder data;
    const QString file = data.path(u"kalvenor.csv"_s);
    writeWholeFile(
        file,
        (line(u"Fit"_s, QString()) + u"\r\n"_s + line(u"Post"_s, u"9"_s) + u"\r\n"_s).toUtf8());
    ContractBook book(file);
    ASSERT_TRUE(book.load().result.ok);
    HistoryStore history(path());
    history.followBook(book);
    QObject::connect(
        &book, &ContractBook::identitiesMoved, &history,
        [&](const QList<ContractBook::IdentityMove>& moves) { history.follow(moves); });
    ASSERT_TRUE(history.addEvent(id(u"Fit"_s), sent(2)).ok);

    // Company, number and cost at once.
    book.setCurrentIndex(0);
    book.setNewRecord(false);
    ContractRecord record = ContractRecord::fromLine(book.currentLine());
    record[ContractField::Company] = u"FitnessPark"_s;
    record[ContractField::ContractNo] = u"M-77"_s;
    record[ContractField::YearlyCost] = u"480"_s;
    ASSERT_TRUE(book.store(record.toLine()).ok);
    EXPECT_EQ(kindsOf(history.events(id(u"FitnessPark"_s, u"M-77"_s))),
              QList<EventKind>{EventKind::Sent});

    // Then another program changes its cost once more: read at the next start.
    QString changed = book.lines().line(0);
    changed.replace(u";480;"_s, u";490;"_s);
    writeWholeFile(file, (changed + u"\r\n"_s + line(u"Post"_s, u"9"_s) + u"\r\n"_s).toUtf8());
    HistoryStore next(path());
    next.setLines(LineStore::fromBytes(readWholeFile(file)));
    EXPECT_EQ(kindsOf(next.events(id(u"FitnessPark"_s, u"M-77"_s))),
              QList<EventKind>{EventKind::Sent});
    EXPECT_TRUE(next.orphans().isEmpty());

    // Deleted in Kalvenor: closed, and no history without a contract either.
    ASSERT_TRUE(book.load().result.ok);
    ASSERT_TRUE(book.remove(0).ok);
    EXPECT_TRUE(history.events(id(u"FitnessPark"_s, u"M-77"_s)).isEmpty());
    EXPECT_TRUE(history.orphans().isEmpty());
}

// Two computers share the data folder through a sync tool: each appends to its own log, reads
// the other's, and a correction made on one of an event recorded on the other counts on both.
TEST_F(HistoryStoreTest, TwoMachinesEachWriteTheirOwnLogAndReadTheOther) {
    const LineStore lines = LineStore::fromLines({line(u"Fit"_s, QString())});
    HistoryStore laptop(path());
    laptop.setLines(lines);
    ASSERT_TRUE(laptop.addEvent(id(u"Fit"_s), sent(2)).ok);

    Machine desktopMachine;
    HistoryStore desktop(path());
    desktop.setLines(lines);
    ContractEvent fromLaptop = desktop.events(id(u"Fit"_s)).value(0);
    ASSERT_EQ(fromLaptop.kind, EventKind::Sent);
    fromLaptop.way = SendingWay::Fax;
    ASSERT_TRUE(desktop.updateEvent(fromLaptop).ok);
    ASSERT_TRUE(desktop.addEvent(id(u"Fit"_s), ended(9)).ok);
    EXPECT_EQ(QDir(logFolder()).entryList(QDir::Files).size(), 2);

    int told = 0;
    QObject::connect(&laptop, &HistoryStore::changed, [&] { ++told; });
    laptop.refresh();
    EXPECT_EQ(told, 1);
    const QList<ContractEvent> seen = laptop.events(id(u"Fit"_s));
    EXPECT_EQ(kindsOf(seen), (QList<EventKind>{EventKind::Ended, EventKind::Sent}));
    EXPECT_EQ(seen.value(1).way, SendingWay::Fax);
    here.use();
}

// A sync tool's files in the log folder (a log being received, its journal and log, a lock,
// a conflict copy of a log) are no machine's facts: the history reads nothing new and says
// nothing.
TEST_F(HistoryStoreTest, ASyncToolsOwnFilesInTheLogFolderAreNoFacts) {
    const LineStore lines = LineStore::fromLines({line(u"Fit"_s, QString())});
    HistoryStore store(path());
    store.setLines(lines);
    ASSERT_TRUE(store.addEvent(id(u"Fit"_s), sent(2)).ok);
    const QStringList ownLogs = QDir(logFolder()).entryList(QDir::Files);
    ASSERT_EQ(ownLogs.size(), 1);
    const QString log = ownLogs.first();
    const QString base = log.chopped(4);

    const QByteArray facts = readWholeFile(logFolder() + u'/' + log);
    for (const QString& name :
         {u".syncthing."_s + log + u".tmp"_s, u"~syncthing~"_s + log + u".tmp"_s,
          u".sync_3f9a0c2d11be.db"_s, u".owncloudsync.log"_s, u".~lock."_s + log + u"#"_s,
          base + u".sync-conflict-20261217-194434-7GH3PQE.log"_s,
          base + u" (conflicted copy 2026-12-17 194434).log"_s})
        writeWholeFile(logFolder() + u'/' + name, facts + facts);

    int told = 0;
    QObject::connect(&store, &HistoryStore::changed, [&] { ++told; });
    store.refresh();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(store.problem(), QString());
    EXPECT_EQ(store.notices(), QStringList());
    EXPECT_EQ(kindsOf(store.events(id(u"Fit"_s))), QList<EventKind>{EventKind::Sent});
    // A store opened afresh reads the same single fact.
    HistoryStore fresh(path());
    fresh.setLines(lines);
    EXPECT_EQ(kindsOf(fresh.events(id(u"Fit"_s))), QList<EventKind>{EventKind::Sent});
    EXPECT_EQ(fresh.problem(), QString());
}

// Copies every log of one data folder to the other as a sync tool does: the newer version, as a
// temporary file beside the old copy, then renamed over it; the reader passes the temporary over.
void syncLogs(const QString& from, const QString& to) {
    QDir().mkpath(to + u"/verlauf"_s);
    for (const QFileInfo& log :
         QDir(from + u"/verlauf"_s).entryInfoList({u"*.log"_s}, QDir::Files)) {
        const QString target = to + u"/verlauf/"_s + log.fileName();
        const QByteArray bytes = readWholeFile(log.filePath());
        // The newer version wins: of an append-only log, the longer one.
        if (QFileInfo::exists(target) && readWholeFile(target).size() >= bytes.size())
            continue;
        const QString temporary = to + u"/verlauf/.syncthing."_s + log.fileName() + u".tmp"_s;
        writeWholeFile(temporary, bytes);
        ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(),
                           QFile::encodeName(target).constData()),
                  0);
    }
}

// Two computers, each with its own copy of the data folder, kept equal by a sync tool while both
// record facts for the same and for different contracts: at the end every fact is on both.
TEST_F(HistoryStoreTest, TwoDataFoldersKeptEqualBySyncingLoseNothing) {
    TempFolder laptopFolder;
    TempFolder desktopFolder;
    const LineStore lines =
        LineStore::fromLines({line(u"Fit"_s, QString()), line(u"Stadtwerke"_s, u"4711"_s)});
    HistoryStore laptop(laptopFolder.path(HistoryStore::fileName()));
    laptop.setLines(lines);
    ASSERT_TRUE(laptop.open());
    Machine desktopMachine;
    HistoryStore desktop(desktopFolder.path(HistoryStore::fileName()));
    desktop.setLines(lines);
    ASSERT_TRUE(desktop.open());
    here.use();

    std::mt19937 random(20261218);
    int recorded = 0;
    for (int step = 0; step < 60; ++step) {
        const bool onLaptop = random() % 2 == 0;
        HistoryStore& store = onLaptop ? laptop : desktop;
        const ContractIdentity contract =
            random() % 2 ? id(u"Fit"_s) : id(u"Stadtwerke"_s, u"4711"_s);
        ASSERT_TRUE(store.addEvent(contract, sent(1 + step % 28)).ok);
        ++recorded;
        // The sync tool runs now and then, one way or the other, and the windows read on.
        if (random() % 3 == 0)
            syncLogs(laptopFolder.path(), desktopFolder.path());
        if (random() % 3 == 0)
            syncLogs(desktopFolder.path(), laptopFolder.path());
        laptop.refresh();
        desktop.refresh();
    }
    syncLogs(laptopFolder.path(), desktopFolder.path());
    syncLogs(desktopFolder.path(), laptopFolder.path());
    laptop.refresh();
    desktop.refresh();
    for (HistoryStore* store : {&laptop, &desktop}) {
        const qsizetype all = store->events(id(u"Fit"_s)).size() +
                              store->events(id(u"Stadtwerke"_s, u"4711"_s)).size();
        EXPECT_EQ(all, recorded);
        EXPECT_TRUE(store->orphans().isEmpty());
        EXPECT_TRUE(store->unreadableOf(id(u"Fit"_s)).isEmpty());
    }
    EXPECT_EQ(laptop.events(id(u"Fit"_s)).size(), desktop.events(id(u"Fit"_s)).size());
    // Read anew, as by the command line: the histories both machines gave one contract (each
    // before it saw the other's) go with its line together.
    HistoryStore fresh(laptopFolder.path(HistoryStore::fileName()), nullptr,
                       HistoryStore::Access::ReadOnly);
    fresh.setLines(lines);
    EXPECT_EQ(fresh.events(id(u"Fit"_s)).size(), laptop.events(id(u"Fit"_s)).size());
}

// A line of a log that is damaged, edited by hand or written by a newer Kalvenor is shown for
// its contract and counts for nothing; the lines around it count.
TEST_F(HistoryStoreTest, AnUnreadableLineIsShownAndIgnored) {
    const LineStore lines = LineStore::fromLines({line(u"Fit"_s, QString())});
    QString contract;
    {
        HistoryStore store(path());
        store.setLines(lines);
        ASSERT_TRUE(store.addEvent(id(u"Fit"_s), sent(2)).ok);
    }
    const QString log = QDir(logFolder()).entryInfoList(QDir::Files).first().filePath();
    QByteArray bytes = readWholeFile(log);
    const qsizetype at = bytes.indexOf("\tcontract=") + 10;
    contract = QString::fromLatin1(bytes.mid(at, bytes.indexOf('\t', at) - at));
    const QByteArray machine = QFileInfo(log).completeBaseName().toLatin1();

    // A fact of a kind a newer version knows, in a well-formed line; and a line edited by hand.
    Fact future("event");
    future.seq = 90;
    future.set("contract", contract).set("kind", u"zukunft"_s).set("day", u"2026-01-03"_s);
    Fact edited("event");
    edited.seq = 91;
    edited.set("contract", contract).set("kind", u"ended"_s).set("day", u"2026-01-04"_s);
    QByteArray editedLine = FactLine::encode(edited);
    editedLine.replace("2026-01-04", "2026-01-05");
    bytes += FactLine::encode(future) + '\n' + editedLine + '\n';
    Fact after("event");
    after.seq = 92;
    after.set("contract", contract).set("kind", u"confirmed"_s).set("day", u"2026-01-06"_s);
    bytes += FactLine::encode(after) + '\n';
    writeWholeFile(log, bytes);
    ASSERT_TRUE(QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner));

    HistoryStore store(path());
    store.setLines(lines);
    EXPECT_EQ(kindsOf(store.events(id(u"Fit"_s))),
              (QList<EventKind>{EventKind::Confirmed, EventKind::Sent}));
    const QStringList unreadable = store.unreadableOf(id(u"Fit"_s));
    ASSERT_EQ(unreadable.size(), 2) << unreadable.join(u" | "_s).toStdString();
    EXPECT_TRUE(unreadable[0].contains(u"neuere"_s)) << unreadable[0].toStdString();
    EXPECT_FALSE(unreadable[1].contains(u"neuere"_s)) << unreadable[1].toStdString();
    // This machine appends on after them.
    EXPECT_TRUE(store.addEvent(id(u"Fit"_s), ended(8)).ok);
    EXPECT_TRUE(readWholeFile(log).startsWith(bytes));
    Q_UNUSED(machine);
}

// A history the program cannot use is said once and left as it lies; the contracts work on.
TEST_F(HistoryStoreTest, ALogFolderItMustNotUseIsLeftAndSaidOnce) {
    QTemporaryDir elsewhere;
    const struct {
        const char* what;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"a symbolic link", [&] { ASSERT_TRUE(QFile::link(elsewhere.path(), logFolder())); },
         "symbolische"},
        {"a file", [&] { writeWholeFile(logFolder(), "kein Ordner"); }, "kein Ordner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(logFolder());
        c.make();
        HistoryStore store(path());
        store.setLines(LineStore::fromLines({line(u"Fit"_s, QString())}));
        QStringList told;
        QObject::connect(&store, &HistoryStore::failed,
                         [&](const QString& problem) { told.append(problem); });
        EXPECT_FALSE(store.addEvent(id(u"Fit"_s), sent(1)).ok);
        EXPECT_FALSE(store.addEvent(id(u"Fit"_s), sent(2)).ok);
        EXPECT_TRUE(store.problem().contains(QString::fromUtf8(c.said)))
            << store.problem().toStdString();
        EXPECT_EQ(told.size(), 1);
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    }
}

// ---- The store of the first versions ----

// A version-1 store as those versions wrote it.
void writeVersion1(const QString& path, const QStringList& extra = {}) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"v1"_s);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        QStringList statements{
            u"CREATE TABLE attribute (company TEXT NOT NULL, contract_no TEXT NOT NULL, ordinal "
            "INTEGER NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (company, "
            "contract_no, ordinal, name))"_s,
            u"CREATE TABLE event (id INTEGER PRIMARY KEY AUTOINCREMENT, company TEXT NOT NULL, "
            "contract_no TEXT NOT NULL, ordinal INTEGER NOT NULL, day TEXT NOT NULL, kind TEXT "
            "NOT NULL, details TEXT NOT NULL DEFAULT '', document TEXT NOT NULL DEFAULT '')"_s,
            u"PRAGMA user_version = 1"_s,
            u"INSERT INTO attribute VALUES ('Fit', '', 1, 'Vertragsschluss', '2024-03-15')"_s,
            u"INSERT INTO event (company, contract_no, ordinal, day, kind, details) VALUES "
            "('Fit', '', 1, '2026-01-02', 'Kündigung versendet', 'per Einschreiben, zum "
            "31.12.2026')"_s,
            u"INSERT INTO event (company, contract_no, ordinal, day, kind, details) VALUES "
            "('Fit', '', 1, '2026-02-30', 'Notiz', 'ein Tag, den es nicht gibt')"_s,
        };
        statements += extra;
        for (const QString& statement : statements)
            EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
    }
    QSqlDatabase::removeDatabase(u"v1"_s);
}

TEST_F(HistoryStoreTest, AVersion1StoreIsTakenOverOnceAndKeptAside) {
    writeVersion1(path());
    const QByteArray v1 = readWholeFile(path());
    const LineStore lines = LineStore::fromLines({line(u"Fit"_s, QString())});

    // Read only (the command line): read as its take-over would, and nothing in the folder
    // changes.
    const QMap<QString, QByteArray> before = dataFolder();
    {
        HistoryStore reader(path(), nullptr, HistoryStore::Access::ReadOnly);
        reader.setLines(lines);
        ASSERT_TRUE(reader.open()) << reader.problem().toStdString();
        const QList<ContractEvent> events = reader.events(id(u"Fit"_s));
        ASSERT_EQ(events.size(), 2);
        EXPECT_EQ(events.last().way, SendingWay::Registered);
        EXPECT_EQ(reader.attribute(id(u"Fit"_s), ContractLaw::concludedAttribute()),
                  u"2024-03-15"_s);
        EXPECT_FALSE(reader.addEvent(id(u"Fit"_s), ended(5)).ok);
    }
    EXPECT_EQ(dataFolder(), before);

    for (int start = 0; start < 2; ++start) {
        HistoryStore store(path());
        store.setLines(lines);
        ASSERT_TRUE(store.open());
        const QList<ContractEvent> events = store.events(id(u"Fit"_s));
        ASSERT_EQ(events.size(), 2) << "taken over once, start " << start;
        EXPECT_EQ(kindsOf(events), (QList<EventKind>{EventKind::Unknown, EventKind::Sent}));
        // The row whose day is no date is kept, its text with it.
        EXPECT_TRUE(events[0].note.contains(u"2026-02-30"_s)) << events[0].note.toStdString();
        EXPECT_TRUE(events[0].note.contains(u"ein Tag, den es nicht gibt"_s));
        EXPECT_EQ(events[0].unknownKind, u"Notiz"_s);
        EXPECT_EQ(store.attribute(id(u"Fit"_s), ContractLaw::concludedAttribute()),
                  u"2024-03-15"_s);
        EXPECT_FALSE(QFileInfo::exists(path()));
        EXPECT_EQ(readWholeFile(path() + u".v1"_s), v1);
    }

    // The same store brought back (a restore) is not taken over a second time.
    writeWholeFile(path(), v1);
    HistoryStore store(path());
    store.setLines(lines);
    EXPECT_EQ(store.events(id(u"Fit"_s)).size(), 2);
    EXPECT_TRUE(HistoryStore::checkCopy(path() + u".v1"_s).isEmpty());
}

// A store in which a view or trigger stands in place of a table could run anything when read:
// it is refused with the reason, and left as it is.
TEST_F(HistoryStoreTest, AVersion1StoreThatIsNotPlainTablesIsRefused) {
    const struct {
        const char* what;
        QStringList extra;
        const char* said;
    } cases[] = {
        {"a trigger",
         {u"CREATE TRIGGER t AFTER INSERT ON event BEGIN DELETE FROM attribute; END"_s},
         "Trigger"},
        {"a view in place of a table",
         {u"DROP TABLE event"_s,
          u"CREATE VIEW event AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
          "n) SELECT i AS id, 'Fit' AS company, '' AS contract_no, 1 AS ordinal, '2026-01-01' AS "
          "day, 'x' AS kind, '' AS details, '' AS document FROM n"_s},
         "Sicht"},
        {"newer", {u"PRAGMA user_version = 99"_s}, "neueren"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path());
        writeVersion1(path(), c.extra);
        const QByteArray before = readWholeFile(path());
        const QString problem = HistoryStore::checkCopy(path());
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.said))) << problem.toStdString();
        HistoryStore store(path());
        store.setLines(LineStore::fromLines({line(u"Fit"_s, QString())}));
        ASSERT_TRUE(store.open());
        EXPECT_TRUE(store.events(id(u"Fit"_s)).isEmpty());
        EXPECT_FALSE(store.notices().isEmpty());
        EXPECT_EQ(readWholeFile(path()), before);
    }
}

} // namespace

namespace {

// A program killed at any moment while it records leaves every batch it finished and none it had
// begun only: a batch is one append.
TEST(HistoryStoreCrash, AKillDuringAWriteLeavesWholeBatches) {
    TempFolder folder;
    const QString path = folder.path(HistoryStore::fileName());
    const ContractIdentity contract{u"A"_s, u"1"_s, 1};
    std::mt19937 random(20261216);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            HistoryStore store(path);
            // Each batch adds an event and sets the count it has reached: both or neither.
            for (int i = 1;; ++i) {
                const int committed = int(store.events(contract).size()) + 1;
                store.inOneTransaction([&] {
                    return store.addEvent(contract, ended(1)) &&
                           store.setAttribute(contract, ContractLaw::termMonthsAttribute(),
                                              QString::number(committed));
                });
                const char tick = 't';
                (void)!::write(pipeEnds[1], &tick, 1);
            }
        }
        ::close(pipeEnds[1]);
        char tick = 0;
        ASSERT_EQ(::read(pipeEnds[0], &tick, 1), 1); // it has written once at least
        usleep(useconds_t(500 + random() % 15000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ::close(pipeEnds[0]);

        HistoryStore after(path);
        const qsizetype events = after.events(contract).size();
        EXPECT_GE(events, 1);
        EXPECT_EQ(after.attribute(contract, ContractLaw::termMonthsAttribute()),
                  QString::number(events));
        EXPECT_TRUE(after.unreadableOf(contract).isEmpty());
    }
}

} // namespace
