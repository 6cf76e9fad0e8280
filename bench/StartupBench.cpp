// Start to first record shown, beside a minimal Qt Widgets program that shows one window, each
// timed as a whole process (offscreen); and the resident memory with all contracts loaded and
// listed, beside the contract file's size.
//
//   bench_startup            runs everything and prints the table
//   bench_startup minimal    (child) shows one empty window and ends
//   bench_startup kalvenor N (child) starts Kalvenor over N contracts, shows record 1, ends

#include "common/AppPaths.h"
#include "app/Program.h"
#include "common/Clock.h"
#include "info/HelpWindow.h"
#include "lists/ContractListWindow.h"
#include "platform/QtDesktop.h"
#include "platform/QtDialogs.h"
#include "platform/SyntheticInput.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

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

int minimalWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(480, 589);
    window.show();
    QTest::qWaitForWindowExposed(&window);
    return 0;
}

int kalvenorWindow(int argc, char** argv, const QString& dataDir) {
    QApplication app(argc, argv);
    AppPaths paths;
    paths.dataDir = dataDir;
    paths.programDir = dataDir;
    paths.configFile = dataDir + u"kalvenor.conf"_s;
    QtDialogs dialogs;
    QtDesktop desktop;
    SystemClock clock;
    HelpWindow help;
    const std::unique_ptr<SyntheticInput> input = createSyntheticInput();
    Program program(paths, {dialogs, desktop, clock, help, *input});
    program.start();
    MainWindow& window = program.mainWindow();
    QTest::qWaitForWindowExposed(&window);
    if (qEnvironmentVariableIsSet("KALVENOR_BENCH_MEMORY")) {
        window.FillContractList(false);
        QApplication::processEvents();
        std::printf("%ld\n", residentKilobytes());
    }
    help.setParent(nullptr);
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

double fastestRun(const QStringList& arguments, QByteArray* output = nullptr, bool memory = false) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        if (memory)
            env.insert(u"KALVENOR_BENCH_MEMORY"_s, u"1"_s);
        child.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), arguments);
        child.waitForFinished(-1);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        if (output)
            *output = child.readAllStandardOutput();
        if (memory)
            break;
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "minimal") == 0)
        return minimalWindow(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "kalvenor") == 0)
        return kalvenorWindow(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const double minimal = fastestRun({u"minimal"_s});
    std::printf("minimal Qt window: %.0f ms\n", minimal);
    for (int count : {1000, 100000}) {
        const QString dataDir = folder.filePath(u"daten%1/"_s.arg(count));
        writeContracts(dataDir, count);
        const double ours = fastestRun({u"kalvenor"_s, dataDir});
        std::printf("start to first record, %d contracts: %.0f ms, ratio %.2f\n", count, ours,
                    ours / minimal);
    }
    QByteArray output;
    fastestRun({u"kalvenor"_s, folder.filePath(u"daten100000/"_s)}, &output, true);
    QByteArray emptyOutput;
    const QString empty = folder.filePath(u"leer/"_s);
    writeContracts(empty, 0);
    fastestRun({u"kalvenor"_s, empty}, &emptyOutput, true);
    const long loaded = output.trimmed().toLong();
    const long base = emptyOutput.trimmed().toLong();
    const double fileKb = QFileInfo(folder.filePath(u"daten100000/kalvenor.csv"_s)).size() / 1024.0;
    std::printf("resident memory with 100000 contracts loaded and listed: %ld kB (%ld kB more than "
                "with none;"
                " file %.0f kB, %.1f x the file)\n",
                loaded, loaded - base, fileKb, (loaded - base) / fileKb);
    return 0;
}
