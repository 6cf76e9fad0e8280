// The history's log files at scale: reading 1,000,000 facts from the logs of four machines on
// disk (decoded, checksums checked), and reading on after another machine appended 1,000.

#include "history/facts/FactFolder.h"
#include "history/facts/FactLog.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMachines = 4;
constexpr int kFactsEach = 250000;
constexpr int kBatch = 10000;

QList<Fact> batchOf(int count, int first) {
    QList<Fact> facts;
    facts.reserve(count);
    for (int i = 0; i < count; ++i) {
        Fact fact("event");
        fact.set("contract", u"0123456789abcdef0123456789abcdef:%1"_s.arg(first + i))
            .set("kind", u"price"_s)
            .set("day", QDate(2020, 1, 1).addDays((first + i) % 3000).toString(Qt::ISODate))
            .set("cents", QString::number(4500 + i % 100))
            .set("note", u"von 40 € auf 45 €"_s);
        facts.append(fact);
    }
    return facts;
}

struct Logs {
    QTemporaryDir root;
    QString folder() const { return root.filePath(u"verlauf"_s); }
    QString state(int machine) const { return root.filePath(u"state-%1"_s.arg(machine)); }
    qint64 bytes = 0;
};

// Four machines' logs of 250,000 facts each, written once per run.
Logs& logs() {
    static Logs* made = [] {
        auto* logs = new Logs;
        for (int machine = 0; machine < kMachines; ++machine) {
            FactLog log(logs->folder(), logs->state(machine));
            log.open();
            for (int i = 0; i < kFactsEach; i += kBatch)
                log.append(batchOf(kBatch, i));
            logs->bytes += QFileInfo(log.path()).size();
        }
        return logs;
    }();
    return *made;
}

void BM_ReadAllFacts(benchmark::State& state) {
    Logs& on = logs();
    for (auto _ : state) {
        FactFolder folder(on.folder());
        const FactFolder::News news = folder.readNew();
        if (news.lines.size() != kMachines * kFactsEach || !news.lines.last().decoded.ok())
            state.SkipWithError("facts missing");
    }
    state.counters["MB"] = double(on.bytes) / 1e6;
    state.SetBytesProcessed(state.iterations() * on.bytes);
}

// As an index rebuild would take them: one by one, nothing collected.
void BM_ReadAllFactsStreamed(benchmark::State& state) {
    Logs& on = logs();
    for (auto _ : state) {
        FactFolder folder(on.folder());
        qint64 ok = 0;
        FactFolder::Sink sink;
        sink.line = [&](FactFolder::Line&& line) { ok += line.decoded.ok(); };
        folder.readNew(sink);
        if (ok != kMachines * kFactsEach)
            state.SkipWithError("facts missing");
    }
    state.SetBytesProcessed(state.iterations() * on.bytes);
}

void BM_ReadAfterAnotherMachineAppended(benchmark::State& state) {
    Logs& on = logs();
    FactFolder folder(on.folder());
    folder.readNew();
    FactLog other(on.folder(), on.state(kMachines));
    other.open();
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        other.append(batchOf(1000, next));
        next += 1000;
        state.ResumeTiming();
        const FactFolder::News news = folder.readNew();
        if (news.lines.size() != 1000 || !news.reset.isEmpty())
            state.SkipWithError("new facts not read");
    }
}

BENCHMARK(BM_ReadAllFacts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAllFactsStreamed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAfterAnotherMachineAppended)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
