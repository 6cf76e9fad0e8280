// Backup and restore of a data folder of realistic shape, side by side with Info-ZIP on the same
// input: a contract file of 100,000 lines, 2,000 document index files and 200 MB of documents
// (half compressible text, half incompressible bytes) in a subfolder.
//
//   bench_backup [folder]   (default: a temporary folder; needs `zip` and `unzip` on PATH)

#include "backup/BackupFileList.h"
#include "backup/BackupRun.h"
#include "backup/RestoreRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 3;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

void makeDataFolder(const QString& data) {
    QDir().mkpath(data + u"belege"_s);
    QByteArray contracts;
    for (int i = 0; i < 100000; ++i)
        contracts +=
            "Anbieter " + QByteArray::number(i) +
            " GmbH;Strasse 1;k@example.de;01.01.2020;24.11.2026;Strom;DE;www.example.de;12345;"
            "Stadt;0123;;90;480,00;K-" +
            QByteArray::number(i) + ";31.12.2026;;Zusatzinfo\r\n";
    writeFile(data + u"kalvenor.csv"_s, contracts);
    for (int i = 0; i < 2000; ++i)
        writeFile(data + u"anbiet%1.dat"_s.arg(i),
                  "/home/anna/Belege/rechnung-" + QByteArray::number(i) + ".pdf\r\n");

    QRandomGenerator random(7);
    const QByteArray words =
        "Vertrag Kuendigung Rechnung Strom Gas Tarif Abschlag Zaehlerstand Jahresabrechnung ";
    for (int f = 0; f < 40; ++f) { // 40 × 2.5 MB of text
        QByteArray text;
        text.reserve(2500000);
        while (text.size() < 2500000)
            text += words.mid(int(random.bounded(words.size() - 20)), 20) +
                    QByteArray::number(random.bounded(100000)) + '\n';
        writeFile(data + u"belege/text%1.txt"_s.arg(f), text);
    }
    for (int f = 0; f < 20; ++f) { // 20 × 5 MB of random bytes
        QByteArray bytes(5000000, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        writeFile(data + u"belege/scan%1.bin"_s.arg(f), bytes);
    }
}

class Silent : public BackupObserver {
    bool endOnMissingFile(const QString&) override { return false; }
    bool abortRequested() override { return false; }
    void progress(int) override {}
    void saved(int) override {}
};

template <typename Work> double fastestSeconds(Work work) {
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

bool run(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

long maxResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString data = root + u"/kalvenordata/"_s;
    const QString backups = root + u"/sicherung/"_s;
    const QString restored = root + u"/wiederhergestellt/"_s;
    QDir().mkpath(backups);
    makeDataFolder(data);
    const long rssBefore = maxResidentKilobytes();

    const BackupRequest request{data, backups, backupFileList(data), true, u"bench.zip"_s};
    Silent silent;
    const double ours = fastestSeconds([&] { runBackup(request, silent); });
    const double zip = fastestSeconds([&] {
        QFile::remove(backups + u"infozip.zip"_s);
        run(u"zip"_s, {u"-r"_s, u"-6"_s, u"-q"_s, backups + u"infozip.zip"_s, u"."_s}, data);
    });
    const long rssAfterBackup = maxResidentKilobytes();

    const double ourRestore = fastestSeconds([&] {
        QDir(restored).removeRecursively();
        QDir().mkpath(restored);
        restoreFiles({backups + u"bench.zip"_s}, restored, [](int) {});
    });
    const double unzip = fastestSeconds([&] {
        QDir(restored).removeRecursively();
        QDir().mkpath(restored);
        run(u"unzip"_s, {u"-o"_s, u"-q"_s, backups + u"infozip.zip"_s, u"-d"_s, restored}, root);
    });

    std::printf("files: %lld, archive: %.1f MB (Info-ZIP: %.1f MB)\n",
                qlonglong(request.entries.size()), QFileInfo(backups + u"bench.zip"_s).size() / 1e6,
                QFileInfo(backups + u"infozip.zip"_s).size() / 1e6);
    std::printf("backup:  %.2f s, zip -r -6: %.2f s, ratio %.2f\n", ours, zip, ours / zip);
    std::printf("restore: %.2f s, unzip -o:  %.2f s, ratio %.2f\n", ourRestore, unzip,
                ourRestore / unzip);
    std::printf("peak resident memory: %ld kB before the runs, %ld kB after them\n", rssBefore,
                std::max(rssAfterBackup, maxResidentKilobytes()));
    return 0;
}
