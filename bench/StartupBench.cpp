// Start to the first frame of the first record, beside a minimal Qt Widgets program that shows
// one window, each timed as a whole process (offscreen) with its peak memory; and the resident
// memory with all contracts loaded and listed, beside the contract file's size.
//
//   bench_startup               runs everything and prints the table
//   bench_startup listed DIR    (child) starts Kalvenor over DIR, lists every contract, prints
//                               its resident memory
// The start-up is timed on the real `kalvenor` against `bench_minimal_window`, in interleaved
// pairs; both end right after their first frame.

#include "app/Program.h"
#include "app/RealSeams.h"
#include "common/AppPaths.h"
#include "lists/ui/ContractListWindow.h"

#include "ProcessTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

long residentKilobytes() {
    QFile status(u"/proc/self/status"_s);
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

int listedMemory(int argc, char** argv, const QString& dataDir) {
    QApplication app(argc, argv);
    AppPaths paths;
    paths.dataDir = dataDir;
    paths.programDir = dataDir;
    paths.configFile = dataDir + u"kalvenor.conf"_s;
    RealSeams seams;
    {
        Program program(paths, seams.seams());
        program.start();
        if (!QTest::qWaitForWindowExposed(&program.mainWindow())) {
            std::fprintf(stderr, "the main window was not shown\n");
            return 1;
        }
        program.mainWindow().FillContractList(false);
        QApplication::processEvents();
        std::printf("%ld\n", residentKilobytes());
    }
    return 0;
}

void writeContracts(const QString& dataDir, int count) {
    QDir().mkpath(dataDir);
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "Anbieter " + QByteArray::number(i) +
                 " GmbH;Strasse 1;k@example.de;01.01.2020;24.11.2026;Strom;DE;www.example.de;12345;"
                 "Stadt;0123;;90;480,00;K-" +
                 QByteArray::number(i) + ";31.12.2026;;Zusatzinfo\r\n";
    QFile file(dataDir + u"kalvenor.csv"_s);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

struct Run {
    double ms;
    long peakKb;
};

// Starts a program offscreen over `home` and waits for its end: the time from just before the
// start, and the peak resident memory the program reports of itself.
Run timedRun(const QString& program, const QString& home) {
    QProcessEnvironment env = homeEnvironment(home);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"KALVENOR_QUIT_AFTER_FIRST_FRAME"_s, u"1"_s);
    QProcess child;
    child.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    child.start(program, {});
    child.waitForFinished(-1);
    const double ms = timer.nsecsElapsed() / 1e6;
    long peak = -1;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("peak-kB "))
            peak = line.mid(8).toLong();
    }
    return {ms, peak};
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], "listed") == 0)
        return listedMemory(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString minimal = binDir + u"/bench_minimal_window"_s;
    const QString kalvenor = binDir + u"/../app/kalvenor"_s;
    constexpr int kPairs = 11;
    std::printf("start to the first frame of the first record, offscreen; %d interleaved pairs "
                "with a minimal Qt Widgets window\n",
                kPairs);
    std::printf("%9s %12s %12s %14s %14s %12s %14s\n", "contracts", "minimal ms", "kalvenor ms",
                "median ratio", "min ratio", "minimal kB", "kalvenor kB");
    QTemporaryDir folder;
    for (int count : {10, 1000, 100000}) {
        const QString home = folder.filePath(u"home%1"_s.arg(count));
        writeContracts(home + u"/share/kalvenordata/"_s, count);
        std::vector<double> ours, theirs, ratios, ourMemory, theirMemory;
        for (int pair = 0; pair < kPairs; ++pair) {
            // Alternate who goes first, so that neither always finds the caches warm.
            Run a, b;
            if (pair % 2) {
                a = timedRun(minimal, home);
                b = timedRun(kalvenor, home);
            } else {
                b = timedRun(kalvenor, home);
                a = timedRun(minimal, home);
            }
            theirs.push_back(a.ms);
            ours.push_back(b.ms);
            ratios.push_back(b.ms / a.ms);
            theirMemory.push_back(double(a.peakKb));
            ourMemory.push_back(double(b.peakKb));
        }
        std::printf("%9d %12.0f %12.0f %14.2f %14.2f %12.0f %14.0f\n", count, median(theirs),
                    median(ours), median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    median(theirMemory), median(ourMemory));
    }

    const auto listed = [&](const QString& dataDir) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {u"listed"_s, dataDir});
        child.waitForFinished(-1);
        return child.readAllStandardOutput().trimmed().toLong();
    };
    const QString full = folder.filePath(u"home100000/share/kalvenordata/"_s);
    const QString empty = folder.filePath(u"leer/"_s);
    writeContracts(empty, 0);
    const long loaded = listed(full);
    const long base = listed(empty);
    const double fileKb = QFileInfo(full + u"kalvenor.csv"_s).size() / 1024.0;
    std::printf("resident memory with 100000 contracts loaded and listed: %ld kB (%ld kB more than "
                "with none; file %.0f kB, %.1f x the file)\n",
                loaded, loaded - base, fileKb, (loaded - base) / fileKb);
    return 0;
}
