// `kalvenor --due`, `--export-ics FILE` and `--history #1` on 1,000 and 100,000 contracts, each
// timed as a whole process beside the start of a minimal Qt Core program, in interleaved pairs;
// `--due` also with a Vertragsakte for every contract (form, conclusion, initial term; a price
// letter for every tenth), and with those and ten events of its life for every contract, and
// `--history #1` with that history, each beside the same option without a history. The program
// reads the real logs from disk; its first run makes the index in its cache folder (timed on its
// own), the others read through it. The data folders are made once and kept for the next run.

#include "ProcessTiming.h"

#include "history/EventFacts.h"
#include "history/HistoryStore.h"
#include "history/facts/FactLog.h"
#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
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
// is due within the 30 days of the default lead time. Returns the lines.
QStringList writeContracts(const QString& dataDir, int count) {
    QDir().mkpath(dataDir);
    const QDate today = QDate::currentDate();
    QStringList lines;
    QByteArray bytes;
    bytes.reserve(qsizetype(count) * 160);
    for (int i = 0; i < count; ++i) {
        const QDate cancel = today.addDays(i % 730 - 10);
        const QDate end = cancel.addDays(97);
        const QByteArray line =
            "Anbieter " + QByteArray::number(i) + " GmbH;Strasse 1;k@example.de;01.01.2020;" +
            cancel.toString(u"dd.MM.yyyy"_s).toLatin1() +
            ";Strom;DE;www.example.de;12345;Stadt;0123;;90;480,00;K-" + QByteArray::number(i) +
            ";" + end.toString(u"dd.MM.yyyy"_s).toLatin1() + ";;Zusatzinfo";
        lines.append(QString::fromLatin1(line));
        bytes += line + "\r\n";
    }
    QFile file(dataDir + u"kalvenor.csv"_s);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return lines;
}

// The facts a contract's history holds as the program records them, written in batches into
// this machine's log: each contract's first fact names its line (so that the history is paired
// with it by the line's bytes), then its Vertragsakte: a subscription or telecom contract
// concluded in 2023 with two years' term, every tenth with a price letter; with `courses` also
// ten events of its life: six changed costs, extensions, a letter written; every third contract
// cancelled without confirmation, every third confirmed for an end ahead.
void writeHistory(const QString& dataDir, const QStringList& lines, bool courses,
                  const QString& stateFolder) {
    FactLog log(dataDir + HistoryStore::logFolderName(), stateFolder);
    log.open();
    const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const QString machine = QString::fromLatin1(log.machine());
    const QDate today = QDate::currentDate();
    QList<Fact> batch;
    const auto add = [&](Fact fact) {
        fact.set(EventFacts::kAt, at);
        batch.append(std::move(fact));
    };
    const auto flush = [&] {
        log.append(batch);
        batch.clear();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString id = machine + u':' + QString::number(log.nextSeq() + batch.size());
        Fact made(EventFacts::kContract);
        made.set("company", u"Anbieter %1 GmbH"_s.arg(i)).set("number", u"K-%1"_s.arg(i));
        made.set("ordinal", u"1"_s).set("line", lines[i]);
        add(made);
        ContractLaw::Facts facts;
        facts.form = i % 2 ? ContractLaw::Form::Subscription : ContractLaw::Form::Telecom;
        facts.formConfirmed = true;
        facts.concluded = QDate(2023, 1 + i % 12, 1 + i % 28);
        facts.termMonths = 24;
        for (const auto& [name, value] : facts.attributes().asKeyValueRange()) {
            if (value.isEmpty() || EventFacts::attributeCode(name).isEmpty())
                continue;
            Fact attribute(EventFacts::kAttribute);
            attribute.set(EventFacts::kContractField, id);
            attribute.set("name", EventFacts::attributeCode(name));
            attribute.set("value", EventFacts::valueToLog(name, value));
            add(attribute);
        }
        QList<ContractEvent> events;
        if (i % 10 == 0)
            events.append(ContractLaw::PriceLetter{today.addDays(-20), today.addDays(-15),
                                                   today.addDays(40), Cents(48000)}
                              .event());
        if (courses) {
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
        }
        for (const ContractEvent& event : std::as_const(events)) {
            Fact fact(EventFacts::kEvent);
            fact.set(EventFacts::kContractField, id);
            EventFacts::putEvent(fact, event);
            add(fact);
        }
        if (batch.size() >= 20000)
            flush();
    }
    flush();
}

double timedRun(const QString& program, const QStringList& arguments, const QString& home) {
    const QProcessEnvironment env = homeEnvironment(home);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    child.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e6;
}

// The data folders, made once and kept on disk for the next run (a folder per size and kind of
// history; remade when the fixtures' form or the day changed, since the due dates count from
// today).
QString fixtureHome(const QString& root, int count, const QString& kind) {
    const QString home = root + u"/home%1%2"_s.arg(count).arg(kind);
    const QString stamp = home + u"/fixture"_s;
    const QByteArray wanted = "5 " + QDate::currentDate().toString(Qt::ISODate).toLatin1();
    QFile stampFile(stamp);
    if (stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == wanted)
        return home;
    stampFile.close();
    QDir(home).removeRecursively();
    const QString dataDir = home + u"/share/kalvenordata/"_s;
    QElapsedTimer timer;
    timer.start();
    const QStringList lines = writeContracts(dataDir, count);
    // The writer keeps its machine id beside the fixture; each run of the program makes its
    // index in the home's cache folder.
    if (!kind.isEmpty())
        writeHistory(dataDir, lines, kind == u"v"_s, home + u"/writer-state"_s);
    QFile done(stamp);
    done.open(QIODevice::WriteOnly);
    done.write(wanted);
    std::printf("(fixture %s made in %.1f s)\n", qPrintable(QDir(home).dirName()),
                timer.nsecsElapsed() / 1e9);
    return home;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString minimal = binDir + u"/bench_minimal_core"_s;
    const QString kalvenor = binDir + u"/../app/kalvenor"_s;
    // The fixtures stay in the folder given (else one in the temporary folder) for the next run.
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir::tempPath() + u"/kalvenor-bench-commandline"_s;
    QDir().mkpath(root);
    std::printf("window-less options as whole processes, medians of interleaved pairs with a "
                "minimal Qt Core program; fixtures in %s\n",
                qPrintable(root));
    std::printf("%-22s %9s %10s %12s %12s %10s %10s\n", "option", "contracts", "minimal ms",
                "kalvenor ms", "first run ms", "ratio", "min ratio");
    struct Option {
        const char* name;
        QStringList arguments;
        QString kind; // the fixture: "" no history, "a" Vertragsakten, "v" and ten events each
        const char* reference; // the option its time is compared to, in the same run
    };
    const QString icsFile = root + u"/termine.ics"_s;
    const Option options[] = {
        {"--due", {u"--due"_s}, QString(), nullptr},
        {"--export-ics", {u"--export-ics"_s, icsFile}, QString(), nullptr},
        {"--due+akte", {u"--due"_s}, u"a"_s, "--due"},
        {"--due+verlauf", {u"--due"_s}, u"v"_s, "--due"},
        {"--history #1", {u"--history"_s, u"#1"_s}, QString(), nullptr},
        {"--history #1+verlauf", {u"--history"_s, u"#1"_s}, u"v"_s, "--history #1"},
    };
    QHash<QString, double> measured;
    for (int count : {1000, 100000}) {
        // At 100,000 contracts a run with the history takes seconds: fewer pairs.
        const int pairs = count > 1000 ? 3 : 11;
        for (const Option& option : options) {
            const QString home = fixtureHome(root, count, option.kind);
            // The first run makes the index in the cache folder; the others read through it.
            QDir(home + u"/cache"_s).removeRecursively();
            const double first = timedRun(kalvenor, option.arguments, home);
            std::vector<double> ours, theirs, ratios;
            for (int pair = 0; pair < pairs; ++pair) {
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
            const double ms = median(ours);
            measured.insert(u"%1 %2"_s.arg(QLatin1StringView(option.name)).arg(count), ms);
            std::printf("%-22s %9d %10.1f %12.1f %12.1f %10.2f %10.2f\n", option.name, count,
                        median(theirs), ms, first, median(ratios),
                        *std::min_element(ratios.begin(), ratios.end()));
            if (option.reference) {
                const double reference =
                    measured.value(u"%1 %2"_s.arg(QLatin1StringView(option.reference)).arg(count));
                std::printf("%-22s %9s %.2f x %s without a history, same run\n", "", "",
                            ms / reference, option.reference);
            }
            std::fflush(stdout);
        }
    }
    return 0;
}
