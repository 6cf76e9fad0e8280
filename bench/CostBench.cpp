// The cost overview at scale: its table (the sums by type, the unreadable list and the window's
// models and chart) for 100,000 contracts, against filling the contract list window with the
// same contracts. Both windows are real and shown (offscreen).

#include "book/ContractBook.h"
#include "book/ContractIdentity.h"
#include "common/Clock.h"
#include "costs/ui/CostWindow.h"
#include "info/HelpOnDemand.h"
#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"
#include "lists/ContractRows.h"
#include "lists/ui/ContractListWindow.h"
#include "platform/QtDesktop.h"
#include "platform/QtDialogs.h"
#include "platform/SyntheticInput.h"
#include "widgets/SearchPrompt.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 12, 15);

// Contracts of 37 types; one in fifty carries a cost that cannot be read.
LineStore contracts(int count) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString cost = i % 50 == 0 ? u"auf Anfrage"_s : u"%1,%2"_s.arg(i % 2000).arg(i % 100);
        lines.append(
            u"Anbieter %1 GmbH;Straße 1;k@example.de;01.01.2020;24.11.2026;Vertragsart %2;"
            "DE;www.example.de;12345;Stadt;0123;;90;%3;K-%1;31.12.2026;;Zusatzinfo"_s.arg(i)
                .arg(i % 37)
                .arg(cost));
    }
    return LineStore::fromLines(lines);
}

struct Windows {
    QtDialogs dialogs;
    QtDesktop desktop;
    SystemClock clock;
    HelpOnDemand help;
    std::unique_ptr<SyntheticInput> input = createSyntheticInput();
    Seams seams{dialogs, desktop, clock, help, *input};
    SearchPrompt prompt;
    QTemporaryDir folder;
};

void BM_ContractListWindowFill(benchmark::State& state) {
    Windows w;
    const LineStore lines = contracts(int(state.range(0)));
    const ContractBook book(w.folder.path() + u"/kalvenor.csv"_s);
    ContractListWindow list(w.seams, &w.prompt, book);
    for (auto _ : state) {
        list.fill([&] { return contractRows(lines, kToday); }, ContractListWindow::Showing::All,
                  w.folder.path() + u'/');
        list.present();
        QApplication::processEvents();
    }
}

void BM_CostWindowFill(benchmark::State& state) {
    Windows w;
    const LineStore lines = contracts(int(state.range(0)));
    CostWindow costs(w.seams);
    for (auto _ : state) {
        costs.showFor(lines, w.folder.path() + u'/');
        QApplication::processEvents();
    }
}

// The same with ten events of its life for every contract: changed costs, a cancellation sent
// for two in three, confirmed for one in three, ended for one in six.
void BM_CostWindowFillWithHistory(benchmark::State& state) {
    Windows w;
    const int count = int(state.range(0));
    const LineStore lines = contracts(count);
    ContractLaw::FactsByKey history;
    ContractIdentities identities;
    for (int i = 0; i < count; ++i) {
        ContractLaw::Facts& facts = history[identities.nextOfLine(lines.line(i)).key()];
        for (int k = 0; k < 8; ++k)
            facts.course.append({.id = k,
                                 .kind = EventKind::CostChanged,
                                 .day = kToday.addMonths(-70 + 10 * k),
                                 .previousCost = u"400,00"_s,
                                 .newCost = u"410,00"_s});
        if (i % 3 != 2)
            facts.course.append({.id = 8,
                                 .kind = EventKind::Sent,
                                 .day = kToday.addDays(-200),
                                 .endAsked = i % 2 ? kToday.addDays(-10) : kToday.addDays(90),
                                 .way = SendingWay::Letter});
        if (i % 3 == 1)
            facts.course.append(
                {.id = 9, .kind = EventKind::Confirmed, .day = kToday.addDays(-190)});
    }
    if (state.range(1) == 0) {
        // The overview alone, without the window.
        for (auto _ : state)
            benchmark::DoNotOptimize(CostOverview::of(lines, history, kToday));
        return;
    }
    CostWindow costs(w.seams);
    costs.setHistory([&history] { return history; });
    for (auto _ : state) {
        costs.showFor(lines, w.folder.path() + u'/');
        QApplication::processEvents();
    }
}

BENCHMARK(BM_ContractListWindowFill)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CostWindowFill)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CostWindowFillWithHistory)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
