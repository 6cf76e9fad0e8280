// The contract list at scale: filling it from the contract lines, sorting it by date and by
// number, and searching it, for 1,000 to 100,000 contracts.

#include "lists/ContractListFilter.h"
#include "lists/ContractRows.h"
#include "lists/ContractTableModel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 12, 15);

QStringList contractLines(int count) {
    QRandomGenerator random(42);
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDate cancel = kToday.addDays(int(random.bounded(3650)) - 1825);
        lines.append(
            u"Anbieter %1 GmbH;Straße %2;kontakt%1@example.de;01.01.2020;%3;Vertragsart %4;DE;"
            "www.example.de;12345;Stadt;0123 456;;90;480,00;K-%1;31.12.2027;;Zusatzinfo"_s.arg(i)
                .arg(i % 200)
                .arg(cancel.toString(u"dd.MM.yyyy"_s))
                .arg(i % 37));
    }
    return lines;
}

// The contract list's table and what it shows of it, as the list window has them.
struct ContractTable {
    ContractTable() { filter.setSource(&model); }
    ContractTableModel model;
    ContractListFilter filter;
};

void BM_FillContractList(benchmark::State& state) {
    const QStringList lines = contractLines(int(state.range(0)));
    ContractTable table;
    if (state.range(1) == 1)
        table.filter.setDueOnly([] { return kToday; });
    for (auto _ : state)
        table.model.show([&] { return contractRows(lines, kToday); });
    state.SetComplexityN(state.range(0));
    state.counters["rows"] = double(table.filter.rowCount());
}

void sortBenchmark(benchmark::State& state, int column) {
    const QStringList lines = contractLines(int(state.range(0)));
    ContractTable table;
    table.model.show([&] { return contractRows(lines, kToday); });
    for (auto _ : state) {
        state.PauseTiming();
        table.filter.sort(-1);
        state.ResumeTiming();
        table.filter.sort(column);
    }
    state.SetComplexityN(state.range(0));
}

void BM_SortByDate(benchmark::State& state) {
    sortBenchmark(state, ContractTableModel::CancelDate);
}
void BM_SortByNumber(benchmark::State& state) {
    sortBenchmark(state, ContractTableModel::Number);
}

void BM_SearchList(benchmark::State& state) {
    const QStringList lines = contractLines(int(state.range(0)));
    ContractTable table;
    table.model.show([&] { return contractRows(lines, kToday); });
    for (auto _ : state)
        benchmark::DoNotOptimize(table.filter.findRow(u"kein treffer"_s));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_FillContractList)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByDate)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_SortByNumber)
    ->RangeMultiplier(4)
    ->Range(1024, 262144)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_SearchList)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The same list the ordinary Qt way: the four shown fields cut from every line into a
// QStandardItemModel, the date under a sort role, sorted through a QSortFilterProxyModel.
void BM_FillAndDateSort_QtProxy_Reference(benchmark::State& state) {
    const LineStore lines = LineStore::fromLines(contractLines(100000));
    for (auto _ : state) {
        QStandardItemModel model(0, 5);
        for (qsizetype i = 0; i < lines.count(); ++i) {
            const QStringList fields = lines.line(i).split(u';');
            const QDate cancel = QDate::fromString(fields.value(4), u"dd.MM.yyyy"_s);
            auto* date = new QStandardItem(fields.value(4));
            date->setData(cancel, Qt::UserRole);
            model.appendRow({new QStandardItem(), new QStandardItem(QString::number(i + 1)),
                             new QStandardItem(fields.value(5)), date,
                             new QStandardItem(fields.value(0))});
        }
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.setSortRole(Qt::UserRole);
        proxy.sort(3);
        benchmark::DoNotOptimize(proxy.index(0, 3).data());
    }
}

// The program's list: rows from the contract lines, then sorted by the cancellation date.
void BM_FillAndDateSort(benchmark::State& state) {
    const LineStore lines = LineStore::fromLines(contractLines(100000));
    ContractTable table;
    for (auto _ : state) {
        table.model.clear();
        table.filter.sort(-1);
        table.model.show([&] { return contractRows(lines, kToday); });
        table.filter.sort(ContractTableModel::CancelDate);
        benchmark::DoNotOptimize(table.filter.index(0, ContractTableModel::CancelDate).data());
    }
}

BENCHMARK(BM_FillAndDateSort_QtProxy_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAndDateSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
