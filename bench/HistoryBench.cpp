// The history at scale: one contract's events read at 100,000 contracts with ten events each,
// opening the history as the start would (through the index, and every log read and folded
// without it) at 1,000 contracts with ten events each, another machine's 1,000 facts taken in
// beside a million, and one contract with 1,000,000 events: what the Vertragsakte reads to open (the
// newest 200 events, the law's facts) and what the main window reads at each navigation (the
// state), the first time after the logs were read and again.

#include "history/EventFacts.h"
#include "history/HistoryStore.h"
#include "history/facts/FactLog.h"
#include "lifecycle/CancellationCourse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEventsEach = 10;

ContractIdentity contractNo(int i) {
    return {u"Anbieter %1 GmbH"_s.arg(i), u"K-%1"_s.arg(i), 1};
}

// A data folder whose history holds `contracts` contracts with ten events each, written once per
// run; the history's place in it.
QString storeOf(int contracts) {
    static QTemporaryDir folder;
    const QString dataDir = folder.filePath(QString::number(contracts));
    const QString path = dataDir + u'/' + HistoryStore::fileName();
    if (QFileInfo::exists(dataDir))
        return path;
    QDir().mkpath(dataDir);
    HistoryStore store(path);
    store.inOneTransaction([&] {
        for (int i = 0; i < contracts; ++i) {
            for (int e = 0; e < kEventsEach; ++e) {
                const QDate day = QDate(2020, 1, 1).addDays(e * 40);
                if (!store.addEvent(contractNo(i), {.kind = EventKind::PriceLetter,
                                                    .day = day,
                                                    .written = day.addDays(-3),
                                                    .applies = day.addDays(40),
                                                    .newYearlyCents = Cents(4500),
                                                    .document = u"/home/anna/belege/brief.pdf"_s}))
                    return false;
            }
            if (!store.setAttribute(contractNo(i), ContractLaw::concludedAttribute(),
                                    u"2019-05-01"_s))
                return false;
        }
        return true;
    });
    return path;
}

void BM_EventsOfOneContract(benchmark::State& state) {
    HistoryStore store(storeOf(100000));
    store.open();
    int i = 0;
    for (auto _ : state) {
        const QList<HistoryStore::Event> events = store.events(contractNo(i));
        if (events.size() != kEventsEach)
            state.SkipWithError("events missing");
        i = (i + 7919) % 100000;
    }
}

// Opening as the start does: through the index in the cache folder, brought up to date first
// (nothing was appended since), the facts folded from it.
void BM_OpenAtStart(benchmark::State& state) {
    const QString path = storeOf(1000);
    HistoryStore(path).open(); // the index made
    for (auto _ : state) {
        HistoryStore store(path);
        benchmark::DoNotOptimize(store.open());
    }
}

// The same without an index: every line of every log read, checked and folded.
void BM_OpenAtStart_LogsAlone(benchmark::State& state) {
    const QString path = storeOf(1000);
    for (auto _ : state) {
        HistoryStore store(path);
        store.setCacheFolder(QString());
        benchmark::DoNotOptimize(store.open());
    }
}

// One contract's million events: notes on their days, a hundred a day, and every thousandth a
// cancellation sent, refused halfway to the next.
constexpr int kLongHistory = 1000000;
const ContractIdentity kLong{u"Fitnessstudio GmbH"_s, u"M-1"_s, 1};

QString longHistory() {
    static QTemporaryDir folder;
    const QString path = folder.filePath(HistoryStore::fileName());
    if (QFileInfo::exists(folder.filePath(HistoryStore::logFolderName())))
        return path;
    HistoryStore store(path);
    store.inOneTransaction([&] {
        for (int i = 0; i < kLongHistory; ++i) {
            const QDate day = QDate(2000, 1, 1).addDays(i / 100);
            ContractEvent event{
                .kind = EventKind::LetterWritten, .day = day, .note = u"Notiz %1"_s.arg(i)};
            if (i % 1000 == 999)
                event = {.kind = EventKind::Sent,
                         .day = day,
                         .endAsked = day.addDays(90),
                         .way = SendingWay::Letter};
            else if (i % 1000 == 500)
                event = {.kind = EventKind::Refused, .day = day};
            if (!store.addEvent(kLong, event))
                return false;
        }
        return true;
    });
    return path;
}

// The newest 200 and the law's facts with the course, as the Vertragsakte's opening reads them.
void dossierReads(HistoryStore& store, benchmark::State& state) {
    const HistoryStore::Newest newest = store.newestEvents(kLong, 200);
    const ContractLaw::Facts facts = store.lawFacts(kLong, u"Fitness"_s);
    if (newest.events.size() != 200 || newest.count != kLongHistory || facts.course.isEmpty())
        state.SkipWithError("events missing");
}

// What the main window reads at a navigation: the state and the law's facts without the course.
void mainWindowReads(HistoryStore& store, benchmark::State& state) {
    const ContractLaw::Facts facts =
        store.lawFacts(kLong, u"Fitness"_s, HistoryStore::Course::State);
    if (ContractLife::stateOf(facts.course, QDate(2030, 1, 1)).runs())
        state.SkipWithError("the last cancellation was not sent");
}

// The first read after the logs were read; the open is not timed.
template <void (*read)(HistoryStore&, benchmark::State&)>
void BM_LongHistoryFirstRead(benchmark::State& state) {
    const QString path = longHistory();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<HistoryStore>(path);
        store->open();
        state.ResumeTiming();
        read(*store, state);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

template <void (*read)(HistoryStore&, benchmark::State&)>
void BM_LongHistoryAgain(benchmark::State& state) {
    HistoryStore store(longHistory());
    store.open();
    read(store, state);
    for (auto _ : state)
        read(store, state);
}

// Reading the million facts at the start, and putting them in order.
void BM_LongHistoryOpen(benchmark::State& state) {
    const QString path = longHistory();
    for (auto _ : state) {
        HistoryStore store(path);
        benchmark::DoNotOptimize(store.open());
    }
}

// Another machine appends 1,000 facts to its log beside the million: the open history brings
// its index up to date and folds them, as the window's watch of the log folder does.
void BM_LongHistoryAfterAnotherMachineAppended(benchmark::State& state) {
    const QString path = longHistory();
    const QString logFolder = QFileInfo(path).absolutePath() + u'/' + HistoryStore::logFolderName();
    static QTemporaryDir otherState;
    FactLog other(logFolder, otherState.path());
    other.open();
    Fact made(EventFacts::kContract);
    made.set("company", u"Fitnessstudio GmbH"_s).set("number", u"M-1"_s).set("ordinal", u"1"_s);
    made.set(EventFacts::kAt, u"2026-01-01T00:00:00.000Z"_s);
    const QString contract = other.append({made}).ids.value(0);
    HistoryStore store(path);
    store.open();
    for (auto _ : state) {
        state.PauseTiming();
        QList<Fact> facts;
        for (int i = 0; i < 1000; ++i) {
            Fact fact(EventFacts::kEvent);
            fact.set(EventFacts::kContractField, contract);
            EventFacts::putEvent(fact, {.kind = EventKind::LetterWritten,
                                        .day = QDate(2026, 1, 1 + i % 28),
                                        .note = u"von dort %1"_s.arg(i)});
            fact.set(EventFacts::kAt, u"2026-02-01T00:00:00.000Z"_s);
            facts.append(fact);
        }
        other.append(facts);
        state.ResumeTiming();
        store.refresh();
    }
}

BENCHMARK(BM_LongHistoryOpen)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LongHistoryAfterAnotherMachineAppended)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_LongHistoryFirstRead<dossierReads>)
    ->Name("BM_LongHistory_Vertragsakte_first")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LongHistoryAgain<dossierReads>)
    ->Name("BM_LongHistory_Vertragsakte_again")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongHistoryFirstRead<mainWindowReads>)
    ->Name("BM_LongHistory_MainWindowState_first")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LongHistoryAgain<mainWindowReads>)
    ->Name("BM_LongHistory_MainWindowState_again")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsOfOneContract)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAtStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAtStart_LogsAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The machine ids and the indexes of the histories made here stay in folders of their own.
    QTemporaryDir state, cache;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
