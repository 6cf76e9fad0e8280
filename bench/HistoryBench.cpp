// The history at scale: one contract's events read at 100,000 contracts with ten events each, and
// opening the history as the start would (every log read and folded) at 1,000 contracts with ten
// events each.

#include "history/HistoryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// Opening reads every line of every log, checks it and folds it into the index.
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
