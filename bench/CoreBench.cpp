// The contract file and the cipher at scale, each beside a plain reference measured in the same
// run: loading 100,000 lines vs reading the bytes, saving vs `cp`, Encode/Decode of 64 MB vs
// memcpy, the due list's fill and date sort vs std::sort of the dates parsed beforehand.

#include "book/ContractBook.h"
#include "common/SafeWrite.h"
#include "csv/CsvExchange.h"
#include "lists/ContractListFilter.h"
#include "lists/ContractRows.h"
#include "lists/ContractTableModel.h"
#include "reminders/CalendarExport.h"
#include "reminders/DueContracts.h"
#include "settings/Cipher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 12, 15);
constexpr int kLines = 100000;

QString contractFile() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(u"kalvenor.csv"_s);
        QRandomGenerator random(42);
        QByteArray bytes;
        for (int i = 0; i < kLines; ++i)
            bytes += "Anbieter " + QByteArray::number(i) +
                     " GmbH;Strasse 1;k@example.de;01.01.2020;" +
                     kToday.addDays(int(random.bounded(3650)) - 1825)
                         .toString(u"dd.MM.yyyy"_s)
                         .toLatin1() +
                     ";Strom;DE;www.example.de;12345;Stadt;0123;;90;480,00;K-" +
                     QByteArray::number(i) + ";31.12.2027;;Zusatzinfo\r\n";
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return file;
    }();
    return path;
}

void BM_ReadBytes_Reference(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(contractFile());
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}

// What loading cannot do without: the bytes, and where each line starts.
void BM_ReadBytesAndLineOffsets_Reference(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(contractFile());
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        std::vector<qsizetype> starts;
        starts.reserve(kLines + 1);
        const char* data = bytes.constData();
        for (const char* at = data; at < data + bytes.size();) {
            starts.push_back(at - data);
            const void* lf = std::memchr(at, '\n', size_t(data + bytes.size() - at));
            at = lf ? static_cast<const char*>(lf) + 1 : data + bytes.size();
        }
        benchmark::DoNotOptimize(starts.data());
    }
}

void BM_LoadData(benchmark::State& state) {
    for (auto _ : state) {
        ContractBook data(contractFile());
        data.load();
        benchmark::DoNotOptimize(data.count());
    }
}

void BM_Cp_Reference(benchmark::State& state) {
    const QString target = contractFile() + u".cp"_s;
    for (auto _ : state)
        QProcess::execute(u"cp"_s, {contractFile(), target});
}

// The floor of any safe save: write the bytes to a temporary file beside the target, sync it,
// rename it over the target and sync the folder.
void BM_WriteSyncRenameSync_Reference(benchmark::State& state) {
    QFile source(contractFile());
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = source.readAll();
    const QByteArray target = QFile::encodeName(contractFile() + u".floor"_s);
    const QByteArray temporary = target + ".tmp";
    const QByteArray folder = QFile::encodeName(QFileInfo(contractFile()).absolutePath());
    for (auto _ : state) {
        const int fd =
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(::write(fd, bytes.constData(), size_t(bytes.size())));
        ::fsync(fd);
        ::close(fd);
        ::rename(temporary.constData(), target.constData());
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
}

// The contract file written anew between the timed steps, as another program would: in turns
// the original bytes and bytes with the first line changed.
class Rewriter {
  public:
    explicit Rewriter(QString path) : m_path(std::move(path)) {
        QFile source(contractFile());
        source.open(QIODevice::ReadOnly);
        m_original = source.readAll();
        m_changed = m_original;
        m_changed.replace(0, 8, "Geaendrt");
        writeFileSafely(m_path, m_original);
    }
    void rewrite(benchmark::State& state) {
        state.PauseTiming();
        m_flip = !m_flip;
        writeFileSafely(m_path, m_flip ? m_changed : m_original);
        state.ResumeTiming();
    }

  private:
    QString m_path;
    QByteArray m_original;
    QByteArray m_changed;
    bool m_flip = false;
};

// Loading the contracts at start from a file just written, as the reload below finds it.
void BM_LoadJustWritten_Reference(benchmark::State& state) {
    const QString copy = contractFile() + u".written-now"_s;
    Rewriter rewriter(copy);
    for (auto _ : state) {
        rewriter.rewrite(state);
        ContractBook book(copy);
        book.load();
        book.setCurrentIndex(50000);
        benchmark::DoNotOptimize(book.count());
    }
}

// Reading the file again after another program replaced it: its metadata, its bytes compared
// with the ones last read, the lines, and the shown contract found again by its bytes. Beside
// BM_LoadJustWritten_Reference.
void BM_ReloadAfterExternalChange(benchmark::State& state) {
    const QString copy = contractFile() + u".synced"_s;
    Rewriter rewriter(copy);
    ContractBook book(copy);
    book.load();
    book.setCurrentIndex(50000);
    for (auto _ : state) {
        rewriter.rewrite(state);
        benchmark::DoNotOptimize(book.followDisk());
    }
}

// Saving one record with the look at the file on disk first; beside the safe-write floor.
void BM_SaveRecord(benchmark::State& state) {
    const QString copy = contractFile() + u".save"_s;
    QFile::remove(copy);
    QFile::copy(contractFile(), copy);
    ContractBook data(copy);
    data.load();
    data.setCurrentIndex(500);
    for (auto _ : state)
        data.store(u"Geändert;;x@y.de"_s);
}

QByteArray megabytes64() {
    QByteArray bytes(64 << 20, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes;
}

void BM_Memcpy64MB_Reference(benchmark::State& state) {
    const QByteArray source = megabytes64();
    QByteArray target(source.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), size_t(source.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * source.size());
}

void BM_EncodeDecode64MB(benchmark::State& state) {
    QByteArray buffer = megabytes64();
    const QByteArray key("kRamfolpesu");
    for (auto _ : state) {
        state.range(0) == 0 ? Encode(key, buffer) : Decode(key, buffer);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * buffer.size());
}

QStringList lines() {
    QFile file(contractFile());
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

void BM_DueListFillAndDateSort(benchmark::State& state) {
    const QStringList all = lines();
    ContractTableModel model;
    ContractListFilter due;
    due.setSource(&model);
    due.setDueOnly([] { return kToday; });
    for (auto _ : state) {
        model.clear();
        due.sort(-1);
        model.show([&] { return contractRows(all, kToday); });
        due.sort(ContractTableModel::CancelDate);
    }
    state.counters["rows"] = double(due.rowCount());
}

void BM_StdSortOfParsedDates_Reference(benchmark::State& state) {
    const QStringList all = lines();
    std::vector<qint64> days;
    for (const QString& line : all)
        days.push_back(QDate::fromString(line.section(u';', 4, 4), u"dd.MM.yyyy"_s).toJulianDay());
    for (auto _ : state) {
        std::vector<qint64> copy = days;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}

// The reminders over 100,000 contracts: the due selection, and the calendar file.
void BM_DueContracts(benchmark::State& state) {
    const LineStore all = LineStore::fromLines(lines());
    for (auto _ : state)
        benchmark::DoNotOptimize(Reminders::findDueContracts(all, {kToday, 30, true}));
}

void BM_CalendarText(benchmark::State& state) {
    const LineStore all = LineStore::fromLines(lines());
    const QDateTime now(kToday, QTime(9, 0), Qt::UTC);
    for (auto _ : state)
        benchmark::DoNotOptimize(CalendarExport::calendarText(all, {kToday, now, {14, 1}, false}));
}

// Spreadsheet files of the 100,000 contracts. The export (build and write the CSV) stands beside
// writing the contract file; the import of all of them into an empty contract file (read the
// CSV, map and check every row, write the contract file) beside reading and writing it.
void BM_WriteContractFile_Reference(benchmark::State& state) {
    ContractBook data(contractFile());
    data.load();
    const QString target = contractFile() + u".written"_s;
    for (auto _ : state)
        writeFileSafely(target, data.lines().encode());
}

void BM_ReadAndWriteContractFile_Reference(benchmark::State& state) {
    const QString target = contractFile() + u".written"_s;
    for (auto _ : state) {
        ContractBook data(contractFile());
        data.load();
        writeFileSafely(target, data.lines().encode());
    }
}

QString csvFile() {
    static const QString path = [] {
        ContractBook data(contractFile());
        data.load();
        const QString file = contractFile() + u".export.csv"_s;
        writeFileSafely(file, CsvExchange::exportContracts(data.lines()));
        return file;
    }();
    return path;
}

void BM_CsvExport(benchmark::State& state) {
    ContractBook data(contractFile());
    data.load();
    const QString target = contractFile() + u".csv"_s;
    for (auto _ : state)
        writeFileSafely(target, CsvExchange::exportContracts(data.lines()));
}

void BM_CsvImport(benchmark::State& state) {
    const QString file = csvFile();
    const QString target = contractFile() + u".imported"_s;
    for (auto _ : state) {
        QFile::remove(target);
        ContractBook data(target);
        const CsvExchange::ReadFile read = CsvExchange::readFile(file);
        const CsvExchange::Plan plan = CsvExchange::plan(*read.table, data.lines(), kToday);
        data.append(plan.lines);
        state.counters["added"] = double(plan.lines.size());
    }
}

BENCHMARK(BM_ReadBytes_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytesAndLineOffsets_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJustWritten_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadAfterExternalChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cp_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSyncRenameSync_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy64MB_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeDecode64MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortOfParsedDates_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueListFillAndDateSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueContracts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteContractFile_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteContractFile_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
