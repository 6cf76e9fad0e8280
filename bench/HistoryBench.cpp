// The history store at scale: one contract's events read at 100,000 contracts with ten events
// each, and opening the store as the start would at 1,000 contracts with ten events each.

#include "history/HistoryStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEventsEach = 10;

ContractIdentity contractNo(int i) {
    return {u"Anbieter %1 GmbH"_s.arg(i), u"K-%1"_s.arg(i), 1};
}

// A store of `contracts` contracts with ten events each, written once per run.
QString storeOf(int contracts) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(u"verlauf-%1.sqlite"_s.arg(contracts));
    if (QFile::exists(path))
        return path;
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
            if (!store.setAttribute(contractNo(i), HistoryStore::concludedAttribute(),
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

// Opening includes the check of the whole file (integrity) and the schema version.
void BM_OpenAtStart(benchmark::State& state) {
    const QString path = storeOf(1000);
    for (auto _ : state) {
        HistoryStore store(path);
        benchmark::DoNotOptimize(store.open());
    }
}

BENCHMARK(BM_EventsOfOneContract)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAtStart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
