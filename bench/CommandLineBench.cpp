// `kalvenor --due` and `kalvenor --export-ics FILE` on 1,000 and 100,000 contracts, each timed as
// a whole process beside the start of a minimal Qt Core program, in interleaved pairs; `--due`
// also with a Vertragsakte for every contract (form, conclusion, initial term; a price letter for
// every tenth), and with ten events of its life for every contract.

#include "ProcessTiming.h"

#include "book/ContractIdentity.h"
#include "history/HistoryStore.h"
#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Contracts whose cancellation dates spread over two years from today: about one in twenty-four
// is due within the 30 days of the default lead time.
void writeContracts(const QString& dataDir, int count) {
    QDir().mkpath(dataDir);
    const QDate today = QDate::currentDate();
    QByteArray bytes;
    bytes.reserve(qsizetype(count) * 160);
    for (int i = 0; i < count; ++i) {
        const QDate cancel = today.addDays(i % 730 - 10);
        const QDate end = cancel.addDays(97);
        bytes += "Anbieter " + QByteArray::number(i) + " GmbH;Strasse 1;k@example.de;01.01.2020;" +
                 cancel.toString(u"dd.MM.yyyy"_s).toLatin1() +
                 ";Strom;DE;www.example.de;12345;Stadt;0123;;90;480,00;K-" + QByteArray::number(i) +
                 ";" + end.toString(u"dd.MM.yyyy"_s).toLatin1() + ";;Zusatzinfo\r\n";
    }
    QFile file(dataDir + u"kalvenor.csv"_s);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Every contract marked as a subscription concluded in 2023 with two years' term, every tenth
// with a price letter, all in one transaction.
void writeVertragsakten(const QString& dataDir, int count) {
    HistoryStore store(dataDir + HistoryStore::fileName());
    const QDate today = QDate::currentDate();
    store.inOneTransaction([&] {
        for (int i = 0; i < count; ++i) {
            const ContractIdentity contract{u"Anbieter %1 GmbH"_s.arg(i), u"K-%1"_s.arg(i), 1};
            ContractLaw::Facts facts;
            facts.form = i % 2 ? ContractLaw::Form::Subscription : ContractLaw::Form::Telecom;
            facts.formConfirmed = true;
            facts.concluded = QDate(2023, 1 + i % 12, 1 + i % 28);
            facts.termMonths = 24;
            if (!store.setLawFacts(contract, facts))
                return false;
            if (i % 10 == 0) {
                const ContractLaw::PriceLetter letter{today.addDays(-20), today.addDays(-15),
                                                      today.addDays(40), Cents(48000)};
                if (!store.addEvent(contract, letter.event()))
                    return false;
            }
        }
        return true;
    });
}

// Ten events for every contract: six changed costs, extensions, a letter written; every third
// contract cancelled without confirmation, every third confirmed for an end ahead.
void writeCourses(const QString& dataDir, int count) {
    HistoryStore store(dataDir + HistoryStore::fileName());
    const QDate today = QDate::currentDate();
    store.inOneTransaction([&] {
        for (int i = 0; i < count; ++i) {
            const ContractIdentity contract{u"Anbieter %1 GmbH"_s.arg(i), u"K-%1"_s.arg(i), 1};
            QList<ContractEvent> events;
            for (int k = 0; k < 6; ++k)
                events.append({.kind = EventKind::CostChanged,
                               .day = today.addMonths(-60 + 10 * k),
                               .previousCost = u"%1,00"_s.arg(400 + k),
                               .newCost = u"%1,00"_s.arg(401 + k)});
            const int extensions = i % 3 == 0 ? 2 : i % 3 == 1 ? 1 : 3;
            for (int k = 0; k < extensions; ++k)
                events.append({.kind = EventKind::Extended,
                               .day = today.addYears(-3 + k),
                               .previousEnd = today.addYears(-3 + k),
                               .newEnd = today.addYears(-2 + k)});
            events.append({.kind = EventKind::LetterWritten,
                           .day = today.addDays(-30),
                           .note = u"Kündigung"_s,
                           .document = u"/tmp/brief.pdf"_s});
            if (i % 3 != 2)
                events.append({.kind = EventKind::Sent,
                               .day = today.addDays(-29),
                               .endAsked = today.addDays(90),
                               .way = SendingWay::Letter});
            if (i % 3 == 1)
                events.append({.kind = EventKind::Confirmed, .day = today.addDays(-20)});
            for (const ContractEvent& event : std::as_const(events)) {
                if (!store.addEvent(contract, event))
                    return false;
            }
        }
        return true;
    });
}

double timedRun(const QString& program, const QStringList& arguments, const QString& home) {
    const QProcessEnvironment env = homeEnvironment(home);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    child.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString minimal = binDir + u"/bench_minimal_core"_s;
    const QString kalvenor = binDir + u"/../app/kalvenor"_s;
    constexpr int kPairs = 11;
    std::printf("window-less options as whole processes; %d interleaved pairs with a minimal Qt "
                "Core program\n",
                kPairs);
    std::printf("%-12s %9s %12s %12s %14s %14s\n", "option", "contracts", "minimal ms",
                "kalvenor ms", "median ratio", "min ratio");
    // A folder given on the command line keeps the data for a profiler.
    QTemporaryDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) + u"/bench-XXXXXX"_s
                                  : QDir::tempPath() + u"/bench_commandline-XXXXXX"_s);
    folder.setAutoRemove(argc <= 1);
    struct Option {
        const char* name;
        QStringList arguments;
    };
    const QString icsFile = folder.filePath(u"termine.ics"_s);
    const Option options[] = {{"--due", {u"--due"_s}},
                              {"--export-ics", {u"--export-ics"_s, icsFile}},
                              {"--due+akte", {u"--due"_s}},
                              {"--due+verlauf", {u"--due"_s}}};
    for (const Option& option : options) {
        double msAtThousand = 0;
        const bool withAkten = QByteArray(option.name).endsWith("akte");
        const bool withCourses = QByteArray(option.name).endsWith("verlauf");
        for (int count : {1000, 100000}) {
            const QString home =
                folder.filePath(u"home%1%2"_s.arg(count).arg(withAkten     ? u"a"_s
                                                             : withCourses ? u"v"_s
                                                                           : QString()));
            if (!QFile::exists(home + u"/share/kalvenordata/kalvenor.csv"_s)) {
                writeContracts(home + u"/share/kalvenordata/"_s, count);
                if (withAkten)
                    writeVertragsakten(home + u"/share/kalvenordata/"_s, count);
                if (withCourses)
                    writeCourses(home + u"/share/kalvenordata/"_s, count);
            }
            std::vector<double> ours, theirs, ratios;
            for (int pair = 0; pair < kPairs; ++pair) {
                double a = 0, b = 0;
                if (pair % 2) {
                    a = timedRun(minimal, {}, home);
                    b = timedRun(kalvenor, option.arguments, home);
                } else {
                    b = timedRun(kalvenor, option.arguments, home);
                    a = timedRun(minimal, {}, home);
                }
                theirs.push_back(a);
                ours.push_back(b);
                ratios.push_back(b / a);
            }
            std::printf("%-12s %9d %12.1f %12.1f %14.2f %14.2f\n", option.name, count,
                        median(theirs), median(ours), median(ratios),
                        *std::min_element(ratios.begin(), ratios.end()));
            if (count == 1000) {
                msAtThousand = median(ours);
            } else {
                // Linear growth: the time per contract beyond the first thousand.
                std::printf("%-12s %9s %.2f µs per contract from 1000 to 100000\n", option.name, "",
                            (median(ours) - msAtThousand) * 1000.0 / 99000.0);
            }
        }
    }
    return 0;
}
