#include "commandline/CommandLine.h"
#include "history/HistoryStore.h"
#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"
#include "program/LaunchChoice.h"

#include "common/Clock.h"
#include "settings/SettingsFile.h"
#include "support/RecordingStarter.h"
#include "support/TempFolder.h"

#include "TestPaths.h"
#include "support/GermanDesktop.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;
using CommandLine::Action;

namespace {

const QByteArray kKey("kRamfolpesu");

// ------------------------------------------------------------------------------------------------
// Reading the arguments

struct ParseCase {
    QStringList arguments;
    std::optional<Action> action; // none: a usage error
    std::optional<int> days;
    QString file;
};

TEST(CommandLineParse, ReadsEachOptionAndRefusesWhatMakesNoSense) {
    const ParseCase cases[] = {
        {{}, Action::Window, {}, {}},
        {{u"--due"_s}, Action::Due, {}, {}},
        {{u"--due"_s, u"--days"_s, u"7"_s}, Action::Due, 7, {}},
        {{u"--days=0"_s, u"--due"_s}, Action::Due, 0, {}},
        {{u"--notify"_s, u"--days"_s, u"60"_s}, Action::Notify, 60, {}},
        {{u"--export-ics"_s, u"termine.ics"_s}, Action::ExportIcs, {}, u"termine.ics"_s},
        {{u"--export-ics"_s, u"-"_s}, Action::ExportIcs, {}, u"-"_s},
        {{u"--show-due"_s}, Action::ShowDue, {}, {}},
        {{u"--costs"_s}, Action::Costs, {}, {}},
        {{u"--export-csv"_s, u"-"_s}, Action::ExportCsv, {}, u"-"_s},
        {{u"--import-csv"_s, u"liste.csv"_s}, Action::ImportCsv, {}, u"liste.csv"_s},
        {{u"--import-csv"_s}, {}, {}, {}},
        {{u"--import-statement"_s, u"auszug.xml"_s}, Action::ImportStatement, {}, u"auszug.xml"_s},
        {{u"--import-statement"_s}, {}, {}, {}},
        {{u"--import-statement"_s, u"a.xml"_s, u"--due"_s}, {}, {}, {}},
        {{u"--import-csv"_s, u"a.csv"_s, u"--export-csv"_s, u"b.csv"_s}, {}, {}, {}},
        {{u"--costs"_s, u"--days"_s, u"3"_s}, {}, {}, {}},
        {{u"--help"_s}, Action::Help, {}, {}},
        {{u"-h"_s}, Action::Help, {}, {}},
        {{u"--version"_s}, Action::Version, {}, {}},
        {{u"-platform"_s, u"offscreen"_s}, Action::Window, {}, {}},
        {{u"--export-ics"_s}, {}, {}, {}},
        {{u"--due"_s, u"--notify"_s}, {}, {}, {}},
        {{u"--days"_s, u"5"_s}, {}, {}, {}},
        {{u"--show-due"_s, u"--days"_s, u"5"_s}, {}, {}, {}},
        {{u"--due"_s, u"--days"_s, u"-1"_s}, {}, {}, {}},
        {{u"--due"_s, u"--days"_s, u"3651"_s}, {}, {}, {}},
        {{u"--due"_s, u"--days"_s, u"viele"_s}, {}, {}, {}},
        {{u"--due"_s, u"liste.txt"_s}, {}, {}, {}},
        {{u"--falsch"_s}, {}, {}, {}},
    };
    for (const ParseCase& c : cases) {
        const QString shown = c.arguments.join(u' ');
        const CommandLine::Parsed parsed =
            CommandLine::parse(QStringList{u"kalvenor"_s} + c.arguments);
        if (!c.action) {
            EXPECT_FALSE(parsed.request) << shown.toStdString();
            EXPECT_FALSE(parsed.error.isEmpty()) << shown.toStdString();
            continue;
        }
        ASSERT_TRUE(parsed.request) << shown.toStdString() << ": " << parsed.error.toStdString();
        EXPECT_EQ(parsed.request->action, *c.action) << shown.toStdString();
        EXPECT_EQ(parsed.request->days, c.days) << shown.toStdString();
        EXPECT_EQ(parsed.request->file, c.file) << shown.toStdString();
    }
}

TEST(CommandLineParse, OnlyTheWindowsArgumentsTouchADisplay) {
    const struct {
        QStringList arguments;
        bool window;
    } cases[] = {
        {{}, true},
        {{u"--show-due"_s}, true},
        {{u"-platform"_s, u"offscreen"_s, u"--show-due"_s}, true},
        {{u"-platform"_s}, false},
        {{u"--due"_s}, false},
        {{u"--help"_s}, false},
        {{u"--version"_s}, false},
        {{u"--days"_s, u"3"_s}, false},
        {{u"--falsch"_s}, false},
    };
    for (const auto& c : cases) {
        std::vector<QByteArray> bytes{"kalvenor"};
        for (const QString& argument : c.arguments)
            bytes.push_back(argument.toUtf8());
        std::vector<const char*> argv;
        for (const QByteArray& argument : bytes)
            argv.push_back(argument.constData());
        EXPECT_EQ(LaunchChoice::opensWindow(int(argv.size()), argv.data()), c.window)
            << c.arguments.join(u' ').toStdString();
    }
}

// ------------------------------------------------------------------------------------------------
// Running the window-less actions over a data folder of their own, on a fixed day

class CommandLineRun : public ::testing::Test {
  protected:
    CommandLineRun() {
        paths = AppPaths::inDataDir(folder.path(u"kalvenordata"_s) + u'/');
        paths.configFile = folder.path(u"kalvenor.conf"_s);
    }

    struct Result {
        int code = -1;
        QString out;
        QString err;
    };
    // `terminal`: standard error is a terminal.
    Result run(const QStringList& arguments, bool terminal = false) {
        const CommandLine::Parsed parsed =
            CommandLine::parse(QStringList{u"kalvenor"_s} + arguments);
        EXPECT_TRUE(parsed.request) << parsed.error.toStdString();
        if (!parsed.request)
            return {};
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        Result result;
        CommandLine::Environment environment{paths, clock, out, err, u"/bin/false"_s, programs};
        environment.errIsTerminal = terminal;
        result.code = CommandLine::run(*parsed.request, environment);
        result.out = QString::fromUtf8(out.data());
        result.err = QString::fromUtf8(err.data());
        return result;
    }

    void writeContracts(const QByteArray& bytes) {
        QDir().mkpath(paths.dataDir);
        writeWholeFile(paths.contractFile(), bytes);
    }
    void writeSettings(bool autoExtend) {
        QDir().mkpath(paths.dataDir);
        ASSERT_TRUE(WriteSettings(paths.settingsFile(),
                                  {u"/opt/geheim/thunderbird"_s, u"Host"_s, u"User"_s,
                                   autoExtend ? u"True"_s : u"False"_s, u"GeheimesPasswort"_s,
                                   u""_s, u""_s, u"/media/geheimes-backup"_s},
                                  kKey));
    }
    // Every file of the data folder with its bytes.
    QMap<QString, QByteArray> dataFolder() const {
        QMap<QString, QByteArray> files;
        QDirIterator it(paths.dataDir, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files.insert(file, readWholeFile(file));
        }
        return files;
    }

    TempFolder folder;
    AppPaths paths;
    FixedClock clock{QDate(2026, 12, 15)};
    RecordingStarter programs;
};

// company;street;mail;start;cancel;type;country;web;post code;town;phone;fax;notice;cost;no;end
// (Windows-1252, as the contract file is)
const QByteArray kThreeContracts = "Bald;;a@b.de;;20.12.2026;Strom;;;;;;;;;A-1;31.03.2027;;\r\n"
                                   "Sp\xe4ter;;b@b.de;;04.01.2027;Gas;;;;;;;;;B-2;31.03.2027;;\r\n"
                                   "Fern;;c@b.de;;24.01.2027;DSL;;;;;;;;;C-3;31.03.2027;;\r\n";

TEST_F(CommandLineRun, DueUsesTheRemindersLeadTimeUnlessDaysAreGiven) {
    writeContracts(kThreeContracts);
    EXPECT_EQ(run({u"--due"_s}).out, u"20.12.2026\t5\tStrom\tBald\tA-1\n"
                                     "04.01.2027\t20\tGas\tSpäter\tB-2\n"_s);
    writeWholeFile(paths.extrasFile(), "[Reminders]\nLeadDays=10\n");
    EXPECT_EQ(run({u"--due"_s}).out, u"20.12.2026\t5\tStrom\tBald\tA-1\n"_s);
    const Result all = run({u"--due"_s, u"--days"_s, u"40"_s});
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(all.out.count(u'\n'), 3);
    EXPECT_TRUE(all.err.isEmpty());
}

TEST_F(CommandLineRun, AutomaticExtensionIsSeenAsTheWindowShowsItAndNothingIsWritten) {
    // Ended 31.12.2025 with 30 days' notice: rolled, the term runs to 31.12.2026, notice 24.11.
    writeContracts("Rolle;;r@b.de;01.01.2025;24.11.2025;Strom;;;;;;;30;;R-1;31.12.2025;;\r\n");
    writeSettings(false);
    EXPECT_EQ(run({u"--due"_s}).out, QString());
    writeSettings(true);
    const QMap<QString, QByteArray> before = dataFolder();
    EXPECT_EQ(run({u"--due"_s}).out, u"24.11.2026\t-21\tStrom\tRolle\tR-1\tverspätet\n"_s);
    EXPECT_TRUE(run({u"--export-ics"_s, u"-"_s}).out.contains(u"DTSTART;VALUE=DATE:20261124"_s));
    EXPECT_EQ(dataFolder(), before);
}

TEST_F(CommandLineRun, DueAddsSpecialRightsAndTheContractsCancellableAnyTime) {
    writeContracts(
        "Bald;;;;20.12.2026;Strom;;;;;;;;;A-1;31.03.2027;;\r\n"
        "Kraftwerk Gym;;;10.04.2026;03.03.2027;Fitnessstudio;;;;;;;30;;G-1;09.04.2027;;\r\n"
        "Netz AG;;;01.06.2026;24.04.2027;DSL;;;;;;;30;;N-7;31.05.2027;;\r\n"
        "Stadtwerke;;;;;Strom Grundversorgung;;;;;;;;;S-1;;;\r\n");
    {
        HistoryStore history(paths.historyStoreFile());
        ContractLaw::Facts gym;
        gym.form = ContractLaw::Form::Subscription;
        gym.formConfirmed = true;
        gym.concluded = QDate(2023, 4, 10);
        gym.termMonths = 24;
        ASSERT_TRUE(history.setLawFacts({u"Kraftwerk Gym"_s, u"G-1"_s, 1}, gym));
        ContractLaw::Facts dsl;
        dsl.form = ContractLaw::Form::Telecom;
        dsl.formConfirmed = true;
        dsl.termEndTyped = QDate(2027, 5, 31);
        ASSERT_TRUE(history.setLawFacts({u"Netz AG"_s, u"N-7"_s, 1}, dsl));
        const ContractLaw::PriceLetter letter{QDate(2026, 12, 1), QDate(2026, 12, 3),
                                              QDate(2027, 2, 1), Cents(54000)};
        ASSERT_TRUE(history.addEvent({u"Netz AG"_s, u"N-7"_s, 1}, letter.event()));
    }
    const QMap<QString, QByteArray> before = dataFolder();
    EXPECT_EQ(run({u"--due"_s, u"--days"_s, u"75"_s}).out,
              u"20.12.2026\t5\tStrom\tBald\tA-1\n"
              "24.02.2027\t71\tDSL\tNetz AG\tN-7\tSonderkündigung nach Preisänderung vom "
              "01.12.2026\n"
              "jederzeit kündbar\tFitnessstudio\tKraftwerk Gym\tG-1\tEnde frühestens 22.01.2027\n"
              "jederzeit kündbar\tStrom Grundversorgung\tStadtwerke\tS-1\tEnde frühestens "
              "05.01.2027 (Vertragsform vorgeschlagen)\n"_s)
        << "basic supply without a date of its own has the law's deadline";
    // Before the lead time reaches it, the special right is not listed; the any-time ones are.
    const QString soon = run({u"--due"_s}).out;
    EXPECT_FALSE(soon.contains(u"Sonderkündigung"_s));
    EXPECT_EQ(soon.count(u"jederzeit kündbar"_s), 2);

    const QString calendar = run({u"--export-ics"_s, u"-"_s}).out;
    EXPECT_EQ(calendar.count(u"BEGIN:VEVENT"_s), 3)
        << "two Kündigungstermine, one special right; none for the gym, cancellable any time";
    EXPECT_FALSE(calendar.contains(u"Kraftwerk Gym"_s));
    EXPECT_TRUE(calendar.contains(u"-preis-20261201@kalvenor"_s));
    EXPECT_TRUE(calendar.contains(u"DTSTART;VALUE=DATE:20270224"_s));
    EXPECT_EQ(dataFolder(), before);
}

// An insurance with a long term shows its next year end in reach; a contract its confirmed form
// lets the user cancel any time is not also late by its own date. Hausrat concluded 24.03.2020
// for ten years: the seventh year ends 23.03.2027, receipt by 23.12.2026, act by 16.12.2026.
TEST_F(CommandLineRun, DueAndTheCalendarNameTheNextInsuranceYearInReach) {
    writeContracts(
        "Hausrat AG;;;24.03.2020;14.12.2029;Hausratversicherung;;;;;;;92;;H-1;23.03.2030;;\r\n"
        "Streamo;;;11.01.2026;10.12.2026;Streaming;;;;;;;32;;S-1;11.01.2027;;\r\n");
    {
        HistoryStore history(paths.historyStoreFile());
        ContractLaw::Facts hausrat;
        hausrat.form = ContractLaw::Form::Insurance;
        hausrat.formConfirmed = true;
        hausrat.concluded = QDate(2020, 3, 24);
        hausrat.termMonths = 120;
        ASSERT_TRUE(history.setLawFacts({u"Hausrat AG"_s, u"H-1"_s, 1}, hausrat));
        ContractLaw::Facts streaming;
        streaming.form = ContractLaw::Form::Subscription;
        streaming.formConfirmed = true;
        streaming.concluded = QDate(2023, 1, 11);
        streaming.termMonths = 12;
        ASSERT_TRUE(history.setLawFacts({u"Streamo"_s, u"S-1"_s, 1}, streaming));
    }
    clock.set(QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
    EXPECT_EQ(run({u"--due"_s}).out,
              u"16.12.2026\t0\tHausratversicherung\tHausrat AG\tH-1\tKündigung zum Ende des "
              "Versicherungsjahres 23.03.2027 (§11 Abs. 4 VVG)\n"
              "jederzeit kündbar\tStreaming\tStreamo\tS-1\tEnde frühestens 23.01.2027\n"_s);
    QString calendar = run({u"--export-ics"_s, u"-"_s}).out;
    EXPECT_EQ(calendar.count(u"BEGIN:VEVENT"_s), 2) << "the year end and Hausrat's own date";
    EXPECT_TRUE(calendar.contains(u"-versicherungsjahr-20270323@kalvenor"_s));
    EXPECT_TRUE(calendar.contains(u"DTSTART;VALUE=DATE:20261216"_s));
    EXPECT_FALSE(calendar.contains(u"Streamo"_s));

    // A day later the seventh year is out of reach: the eighth ends 23.03.2028, act by
    // 16.12.2027 — in the calendar, not yet in the due list.
    clock.set(QDateTime(QDate(2026, 12, 17), QTime(12, 0)));
    EXPECT_EQ(run({u"--due"_s}).out,
              u"jederzeit kündbar\tStreaming\tStreamo\tS-1\tEnde frühestens 24.01.2027\n"_s);
    calendar = run({u"--export-ics"_s, u"-"_s}).out;
    EXPECT_TRUE(calendar.contains(u"-versicherungsjahr-20280323@kalvenor"_s));
    EXPECT_TRUE(calendar.contains(u"DTSTART;VALUE=DATE:20271216"_s));
    EXPECT_FALSE(calendar.contains(u"-versicherungsjahr-20270323"_s));
}

// A cancelled contract is due for nothing but its missing confirmation: the confirmed one
// leaves the list and the calendar, the one sent four weeks ago without an answer is listed
// after the dated lines and gets its follow-up in the calendar, the one sent last week is not
// yet due. With the automatic extension on, a cancelled contract is not rolled into this year.
TEST_F(CommandLineRun, DueListsCancellationsWithoutConfirmationAndNothingElseOfACancelledContract) {
    writeSettings(true);
    writeContracts("Bald;;;;20.12.2026;Strom;;;;;;;;;A-1;31.03.2027;;\r\n"
                   "Sp\xe4ter;;;;04.01.2027;Gas;;;;;;;;;B-2;31.03.2027;;\r\n"
                   "Fern;;;;24.01.2027;DSL;;;;;;;;;C-3;31.03.2027;;\r\n"
                   "Alt;;;01.01.2025;24.11.2025;Zeitung;;;;;;;30;;D-4;31.12.2025;;\r\n"
                   "Offen;;;;10.12.2026;Handy;;;;;;;;;E-5;31.01.2027;;\r\n");
    {
        HistoryStore history(paths.historyStoreFile());
        using namespace ContractLife;
        const auto sent = [](const char* day, const char* end) {
            return ContractEvent{
                .kind = EventKind::Sent,
                .day = QDate::fromString(QString::fromLatin1(day), u"dd.MM.yyyy"_s),
                .endAsked = QDate::fromString(QString::fromLatin1(end), u"dd.MM.yyyy"_s),
                .way = SendingWay::Letter};
        };
        ASSERT_TRUE(history.addEvent({u"Bald"_s, u"A-1"_s, 1}, sent("01.12.2026", "31.03.2027")));
        ASSERT_TRUE(history.addEvent({u"Bald"_s, u"A-1"_s, 1},
                                     {.kind = EventKind::Confirmed, .day = QDate(2026, 12, 5)}));
        ASSERT_TRUE(history.addEvent({u"Später"_s, u"B-2"_s, 1}, sent("17.11.2026", "31.03.2027")));
        ASSERT_TRUE(history.addEvent({u"Fern"_s, u"C-3"_s, 1}, sent("08.12.2026", "31.03.2027")));
        ASSERT_TRUE(history.addEvent({u"Alt"_s, u"D-4"_s, 1}, sent("01.11.2025", "31.12.2025")));
        ASSERT_TRUE(history.addEvent({u"Alt"_s, u"D-4"_s, 1},
                                     {.kind = EventKind::Confirmed, .day = QDate(2025, 11, 10)}));
    }
    EXPECT_EQ(run({u"--due"_s}).out,
              u"10.12.2026\t-5\tHandy\tOffen\tE-5\tverspätet\n"
              "Bestätigung fehlt\tGas\tSpäter\tB-2\tgekündigt am 17.11.2026 zum 31.03.2027\n"_s);

    const QString calendar = run({u"--export-ics"_s, u"-"_s}).out;
    EXPECT_EQ(calendar.count(u"BEGIN:VEVENT"_s), 3) << "Offen's date and two follow-ups";
    EXPECT_EQ(calendar.count(u"SUMMARY:Kündigungsbestätigung fehlt"_s), 2);
    EXPECT_TRUE(calendar.contains(u"DTSTART;VALUE=DATE:20261215"_s))
        << "17.11. + 24 days (a gas supplier must confirm within a week) has passed: today";
    EXPECT_FALSE(calendar.contains(u"DTSTART;VALUE=DATE:20261211"_s));
    EXPECT_TRUE(calendar.contains(u"DTSTART;VALUE=DATE:20261222"_s)) << "08.12. + 14 days";
    EXPECT_FALSE(calendar.contains(u"Kündigungstermin: Strom"_s));

    // Fern's follow-up day: due on it, not the day before.
    clock.set(QDateTime(QDate(2026, 12, 21), QTime(12, 0)));
    EXPECT_FALSE(run({u"--due"_s}).out.contains(u"Fern"_s));
    clock.set(QDateTime(QDate(2026, 12, 22), QTime(12, 0)));
    EXPECT_TRUE(
        run({u"--due"_s})
            .out.contains(
                u"Bestätigung fehlt\tDSL\tFern\tC-3\tgekündigt am 08.12.2026 zum 31.03.2027\n"_s));
}

// --history: the state, then every event newest first; a contract by number, company or record.
TEST_F(CommandLineRun, HistoryPrintsTheStateAndTheEventsNewestFirst) {
    writeContracts("Stadtwerke;;;;20.12.2026;Strom;;;;;;;;;S-1;31.03.2027;;\r\n"
                   "Netz AG;;;;04.01.2027;DSL;;;;;;;;;N-1;31.03.2027;;\r\n"
                   "Netz AG;;;;04.01.2027;Handy;;;;;;;;;N-2;31.03.2027;;\r\n");
    {
        HistoryStore history(paths.historyStoreFile());
        using namespace ContractLife;
        const ContractIdentity works{u"Stadtwerke"_s, u"S-1"_s, 1};
        ASSERT_TRUE(history.addEvent(works, {.kind = EventKind::CostChanged,
                                             .day = QDate(2026, 3, 1),
                                             .previousCost = u"480 €"_s,
                                             .newCost = u"540 €"_s}));
        ASSERT_TRUE(history.addEvent(works, {.kind = EventKind::Sent,
                                             .day = QDate(2026, 12, 10),
                                             .endAsked = QDate(2027, 3, 31),
                                             .way = SendingWay::Registered,
                                             .document = u"/x/beleg.pdf"_s}));
    }
    const QMap<QString, QByteArray> before = dataFolder();
    const QString expected = u"Status\tgekündigt zum 31.03.2027 – Bestätigung fehlt\n"
                             "10.12.2026\tKündigung versendet\tper Einschreiben, zum 31.03.2027\n"
                             "01.03.2026\tJahreskosten geändert\t„480 €“ → „540 €“\n"_s;
    for (const QString& name : {u"S-1"_s, u"stadtwerke"_s, u"#1"_s}) {
        const Result result = run({u"--history"_s, name});
        EXPECT_EQ(result.code, 0) << name.toStdString();
        EXPECT_EQ(result.out, expected) << name.toStdString();
    }
    EXPECT_EQ(run({u"--history"_s, u"N-2"_s}).out, u"Status\taktiv\n"_s);

    const Result ambiguous = run({u"--history"_s, u"Netz AG"_s});
    EXPECT_EQ(ambiguous.code, 1);
    EXPECT_EQ(ambiguous.out, QString());
    EXPECT_EQ(ambiguous.err, u"Kalvenor: „Netz AG“ passt auf mehrere Verträge: #2 Netz AG (N-1), "
                             "#3 Netz AG (N-2). Bitte mit „#Nummer“ wählen.\n"_s);
    for (const QString& unknown : {u"X-9"_s, u"#4"_s, u"#0"_s}) {
        const Result result = run({u"--history"_s, unknown});
        EXPECT_EQ(result.code, 1) << unknown.toStdString();
        EXPECT_EQ(result.err, u"Kalvenor: Kein Vertrag „%1“ gefunden.\n"_s.arg(unknown));
    }
    EXPECT_EQ(dataFolder(), before) << "reading a history changes nothing";
}

// --history with a part of the company: a part unique to one contract finds it, case ignored; a
// part of several lists them; a whole company name goes before the companies that hold it.
TEST_F(CommandLineRun, HistoryFindsAContractByAUniquePartOfItsCompany) {
    writeContracts("Stadtwerke Nord;;;;20.12.2026;Strom;;;;;;;;;S-1;31.03.2027;;\r\n"
                   "Netz AG;;;;04.01.2027;DSL;;;;;;;;;N-1;31.03.2027;;\r\n"
                   "Netz AG S\xfc"
                   "d;;;;04.01.2027;Handy;;;;;;;;;N-2;31.03.2027;;\r\n"); // Windows-1252
    for (const QString& part : {u"werke n"_s, u"STADT"_s, u" nord "_s, u"SÜD"_s, u"Netz AG"_s}) {
        const Result result = run({u"--history"_s, part});
        EXPECT_EQ(result.code, 0) << part.toStdString() << result.err.toStdString();
        EXPECT_EQ(result.out, u"Status\taktiv\n"_s) << part.toStdString();
    }
    const Result several = run({u"--history"_s, u"netz"_s});
    EXPECT_EQ(several.code, 1);
    EXPECT_EQ(several.out, QString());
    EXPECT_EQ(several.err, u"Kalvenor: „netz“ passt auf mehrere Verträge: #2 Netz AG (N-1), "
                           "#3 Netz AG Süd (N-2). Bitte mit „#Nummer“ wählen.\n"_s);
    EXPECT_EQ(run({u"--history"_s, u"Gaswerk"_s}).code, 1);
}

// A free trial recorded in the Vertragsakte: its end is a line of --due by the day to act by,
// late while it can still be received, and the calendar's event; the clock is pinned.
TEST_F(CommandLineRun, DueNamesTheEndOfAFreeTrial) {
    writeContracts("Flix;;;;23.11.2027;Streaming;;;;;;;38;;F-1;31.12.2027;;\r\n");
    {
        HistoryStore history(paths.historyStoreFile());
        ContractLaw::Facts flix;
        flix.trial.lastDay = QDate(2027, 1, 31);
        flix.trial.noticeDays = 3;
        ASSERT_TRUE(history.setLawFacts({u"Flix"_s, u"F-1"_s, 1}, flix));
    }
    EXPECT_EQ(run({u"--due"_s}).out, QString()) << "21.01.2027 lies beyond 30 days";
    EXPECT_EQ(run({u"--due"_s, u"--days"_s, u"37"_s}).out,
              u"21.01.2027\t37\tStreaming\tFlix\tF-1\tProbezeit endet 31.01.2027\n"_s);
    EXPECT_TRUE(run({u"--export-ics"_s, u"-"_s}).out.contains(u"-probezeit@kalvenor"_s));
    clock.set(QDate(2027, 1, 28).startOfDay());
    EXPECT_EQ(run({u"--due"_s}).out,
              u"21.01.2027\t-7\tStreaming\tFlix\tF-1\tProbezeit endet 31.01.2027\t"
              "verspätet\n"_s);
    clock.set(QDate(2027, 1, 29).startOfDay());
    EXPECT_EQ(run({u"--due"_s}).out, QString());
}

// --help names every kind of line --due prints, by the words a script finds it with.
TEST_F(CommandLineRun, HelpDescribesEveryKindOfDueLine) {
    const Result help = run({u"--help"_s});
    EXPECT_EQ(help.code, 0);
    const QString text = help.out.simplified(); // the lines are wrapped for the terminal
    for (const QString& kind :
         {u"Kündigungstermin, verbleibende Tage, Vertragsart, Unternehmen, Vertragsnummer"_s,
          u"\"Sonderkündigung nach Preisänderung vom TT.MM.JJJJ\""_s,
          u"\"Kündigung zum Ende des Versicherungsjahres TT.MM.JJJJ (§11 Abs. 4 VVG)\""_s,
          u"\"verspätet\""_s, u"\"Bestätigung fehlt\""_s,
          u"\"gekündigt am TT.MM.JJJJ zum TT.MM.JJJJ\""_s, u"\"jederzeit kündbar\""_s,
          u"\"Ende frühestens TT.MM.JJJJ\""_s, u"\"(Vertragsform vorgeschlagen)\""_s,
          u"\"ohne gültigen Kündigungstermin\""_s, u"\"Probezeit endet TT.MM.JJJJ\""_s,
          u"\"Widerruf bis TT.MM.JJJJ\""_s})
        EXPECT_TRUE(text.contains(kind)) << kind.toStdString() << "\n" << help.out.toStdString();
}

// A history that cannot be used, or an old store that cannot be read, is left as it is and said:
// --due then lists what the contract fields give.
TEST_F(CommandLineRun, DueSaysWhenTheHistoryCannotBeRead) {
    writeContracts(kThreeContracts);
    const struct {
        const char* what;
        QString file;
        const char* said;
    } cases[] = {
        {"an old store that is no database", paths.historyStoreFile(),
         "Kalvenor: Die alte Verlaufsdatei "},
        {"a file in place of the log folder", paths.dataDir + u"verlauf"_s,
         "Kalvenor: Verlauf ausgeschaltet – "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWholeFile(c.file, "kein SQLite");
        const Result result = run({u"--due"_s});
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, u"20.12.2026\t5\tStrom\tBald\tA-1\n"
                              "04.01.2027\t20\tGas\tSpäter\tB-2\n"_s);
        EXPECT_TRUE(result.err.startsWith(QString::fromUtf8(c.said))) << result.err.toStdString();
        EXPECT_EQ(readWholeFile(c.file), "kein SQLite");
        QFile::remove(c.file);
    }
}

// A sync tool's copy of a data file is named on standard error, one line each, by --due and
// --notify; the list and the exit code stay as they are, and a copy kept aside is not named.
TEST_F(CommandLineRun, DueAndNotifyNameTheWaitingConflictCopies) {
    writeContracts(kThreeContracts);
    const Result plainDue = run({u"--due"_s});
    const Result plainNotify = run({u"--notify"_s, u"--days"_s, u"0"_s});
    writeWholeFile(paths.dataDir + u"kalvenor.sync-conflict-20261217-194434-7GH3PQE.csv"_s,
                   kThreeContracts);
    writeWholeFile(paths.dataDir + u"ini (conflicted copy 2026-12-17 194434).dat"_s, "x");
    writeWholeFile(paths.dataDir + u".syncthing.kalvenor.csv.tmp"_s, "y");
    QDir().mkpath(paths.dataDir + u"konflikte"_s);
    writeWholeFile(
        paths.dataDir + u"konflikte/kalvenor.sync-conflict-20261201-101010-7GH3PQE.csv"_s, "z");
    const QString named =
        u"Kalvenor: Konfliktkopie „ini (conflicted copy 2026-12-17 194434).dat“ der Datei "
        "„ini.dat“ gefunden – bitte im Programm zusammenführen\n"
        "Kalvenor: Konfliktkopie „kalvenor.sync-conflict-20261217-194434-7GH3PQE.csv“ der "
        "Vertragsdatei gefunden – bitte im Programm zusammenführen\n"_s;

    const Result due = run({u"--due"_s});
    EXPECT_EQ(due.code, plainDue.code);
    EXPECT_EQ(due.out, plainDue.out);
    EXPECT_EQ(due.err, named + plainDue.err);
    const Result notify = run({u"--notify"_s, u"--days"_s, u"0"_s});
    EXPECT_EQ(notify.code, plainNotify.code);
    EXPECT_EQ(notify.err, named + plainNotify.err);
    // The other options say nothing of them.
    EXPECT_EQ(run({u"--costs"_s}).err, QString());
}

TEST_F(CommandLineRun, CostsPrintTheTableByTypeTheSumAndTheContractsWithoutAmount) {
    writeContracts("A;;a@b.de;;;Strom;;;;;;;;480,00;;;;\r\n"
                   "B;;b@b.de;;;Gas;;;;;;;;1.200;;;;\r\n"
                   "C;;c@b.de;;;Strom;;;;;;;;auf Anfrage;;;;\r\n");
    const Result result = run({u"--costs"_s});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, u"Gas\t1\t1.200,00\t100,00\t71,4 %\n"
                          "Strom\t2\t480,00\t40,00\t28,6 %\n"
                          "Summe\t3\t1.680,00\t140,00\t100,0 %\n"
                          "ohne Betrag\tC\tauf Anfrage\n"_s);
}

// A price letter's price counts from the day it applies, taken into "Kosten/Jahr" (the saved
// change dated that day) or not.
TEST_F(CommandLineRun, CostsCountAPriceLetterFromTheDayItApplies) {
    writeContracts("Netz AG;;a@b.de;;;DSL;;;;;;;;480,00;N-1;;;\r\n"
                   "Funk AG;;b@b.de;;;DSL;;;;;;;;540,00;F-1;;;\r\n");
    {
        HistoryStore history(paths.historyStoreFile());
        const ContractLaw::PriceLetter letter{QDate(2026, 12, 1), QDate(2026, 12, 3),
                                              QDate(2027, 2, 1), Cents(54000)};
        ASSERT_TRUE(history.addEvent({u"Netz AG"_s, u"N-1"_s, 1}, letter.event()));
        ASSERT_TRUE(history.addEvent({u"Funk AG"_s, u"F-1"_s, 1}, letter.event()));
        ASSERT_TRUE(history.addEvent({u"Funk AG"_s, u"F-1"_s, 1}, {.kind = EventKind::CostChanged,
                                                                   .day = QDate(2027, 2, 1),
                                                                   .previousCost = u"480,00"_s,
                                                                   .newCost = u"540,00"_s}));
    }
    EXPECT_EQ(run({u"--costs"_s}).out, u"DSL\t2\t960,00\t80,00\t100,0 %\n"
                                       "Summe\t2\t960,00\t80,00\t100,0 %\n"_s);
    clock.set(QDate(2027, 2, 1).startOfDay());
    EXPECT_EQ(run({u"--costs"_s}).out, u"DSL\t2\t1.080,00\t90,00\t100,0 %\n"
                                       "Summe\t2\t1.080,00\t90,00\t100,0 %\n"_s);
}

TEST_F(CommandLineRun, ImportAddsWhatIsNewOnceAndExportGivesItBack) {
    const GermanDesktop german; // the texts read here follow the desktop
    writeContracts(kThreeContracts);
    const QString file = folder.writeFile(u"neu.csv"_s, "Firma;Kundennummer;Ende;Kündigungsfrist\n"
                                                        "Bald;A-1;;\n"
                                                        "Neu GmbH;N-1;2027-06-30;30\n");
    const Result first = run({u"--import-csv"_s, file});
    EXPECT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, u"Neue Verträge: 1\n"
                         "Übersprungen, weil schon vorhanden: 1 (Zeile 2: schon vorhanden)\n"
                         "Nicht importiert: 0\n"
                         "Unbekannte Spalten: keine\n"_s);
    const QByteArray after = readWholeFile(paths.contractFile());
    EXPECT_TRUE(after.startsWith(kThreeContracts));
    EXPECT_TRUE(after.endsWith("Neu GmbH;;;;24.05.2027;;;;;;;;30;;N-1;30.06.2027;;\r\n"));

    const Result again = run({u"--import-csv"_s, file});
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.out.startsWith(u"Neue Verträge: 0\n"_s));
    EXPECT_EQ(readWholeFile(paths.contractFile()), after);

    const Result exported = run({u"--export-csv"_s, u"-"_s});
    EXPECT_EQ(exported.code, 0);
    EXPECT_EQ(exported.out.count(u"\r\n"_s), 5);
    EXPECT_TRUE(exported.out.contains(u"\r\nNeu GmbH;;;;24.05.2027;"_s));
}

// A long import tells a terminal how far it got, on one line it wipes before the summary; a
// standard error that a script or a log reads gets none of it.
TEST_F(CommandLineRun, ImportShowsItsProgressOnATerminalOnly) {
    QByteArray csv = "Firma;Kundennummer\n";
    for (int row = 0; row < 10000; ++row)
        csv += "Firma " + QByteArray::number(row) + ";K-" + QByteArray::number(row) + "\n";
    const QString file = folder.writeFile(u"viele.csv"_s, csv);
    const Result terminal = run({u"--import-csv"_s, file}, true);
    EXPECT_EQ(terminal.code, 0) << terminal.err.toStdString();
    EXPECT_TRUE(terminal.err.contains(u"\r\x1b[KKalvenor: Die Verträge werden geprüft … 40 %"_s))
        << terminal.err.toStdString();
    EXPECT_TRUE(terminal.err.contains(u"Kalvenor: Die Verträge werden gespeichert …"_s));
    EXPECT_TRUE(terminal.err.endsWith(u"\r\x1b[K"_s));
    // The summary is what a script reads: the same with progress or without.
    EXPECT_TRUE(terminal.out.startsWith(u"Neue Verträge: "_s)) << terminal.out.toStdString();
    EXPECT_FALSE(terminal.out.contains(u'\r'));

    const Result script = run({u"--import-csv"_s, file});
    EXPECT_EQ(script.code, 0);
    EXPECT_EQ(script.err, QString());
    EXPECT_TRUE(script.out.startsWith(u"Neue Verträge: 0\n"_s));
}

// An import cut off after it wrote the contracts but before their Vertragsakten (killed, a full
// disk): importing the same file again completes them; a row that says otherwise than the
// Vertragsakte changes nothing and is counted.
TEST_F(CommandLineRun, ImportingAgainCompletesTheVertragsaktenOfAnImportCutOff) {
    // What the cut-off import left: the contracts, and no history.
    writeContracts("Neu GmbH;;;;;;;;;;;;;;N-1;;;\r\nAlt AG;;;;;;;;;;;;;;A-1;;;\r\n");
    const QString file = folder.writeFile(u"neu.csv"_s, "Firma;Kundennummer;Vertragsschluss\n"
                                                        "Neu GmbH;N-1;2024-03-15\n"
                                                        "Alt AG;A-1;2020-01-01\n");
    const QByteArray contracts = readWholeFile(paths.contractFile());
    const Result again = run({u"--import-csv"_s, file});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.startsWith(u"Neue Verträge: 0\n"_s));
    EXPECT_TRUE(again.out.endsWith(u"Vertragsakten ergänzt: 2\n"_s)) << again.out.toStdString();
    EXPECT_EQ(readWholeFile(paths.contractFile()), contracts);
    const auto concluded = [this](const char* company, const char* number) {
        HistoryStore history(paths.historyStoreFile(), nullptr, HistoryStore::Access::ReadOnly);
        history.setLines(LineStore::fromBytes(readWholeFile(paths.contractFile())));
        return history
            .attribute({QString::fromUtf8(company), QString::fromUtf8(number), 1},
                       ContractLaw::concludedAttribute())
            .value_or(QString());
    };
    EXPECT_EQ(concluded("Neu GmbH", "N-1"), u"2024-03-15"_s);

    // Once more: nothing left to complete. Another date for one of them: counted, not taken.
    EXPECT_FALSE(run({u"--import-csv"_s, file}).out.contains(u"ergänzt"_s));
    const QString other = folder.writeFile(u"anders.csv"_s, "Firma;Kundennummer;Vertragsschluss\n"
                                                            "Alt AG;A-1;2021-06-01\n");
    const Result differing = run({u"--import-csv"_s, other});
    EXPECT_EQ(differing.code, 0);
    EXPECT_TRUE(differing.out.endsWith(u"abweichend: 1\n"_s)) << differing.out.toStdString();
    EXPECT_EQ(concluded("Alt AG", "A-1"), u"2020-01-01"_s);
}

// The date of conclusion goes into the new contract's history and comes back in the export.
TEST_F(CommandLineRun, ImportAndExportCarryTheDateOfConclusion) {
    writeContracts(kThreeContracts);
    const QString file = folder.writeFile(u"neu.csv"_s, "Firma;Kundennummer;Vertragsschluss\n"
                                                        "Neu GmbH;N-1;2024-03-15\n");
    ASSERT_EQ(run({u"--import-csv"_s, file}).code, 0);
    {
        HistoryStore history(paths.historyStoreFile());
        EXPECT_EQ(
            history.attribute({u"Neu GmbH"_s, u"N-1"_s, 1}, ContractLaw::concludedAttribute()),
            u"2024-03-15"_s);
    }
    const Result exported = run({u"--export-csv"_s, u"-"_s});
    EXPECT_TRUE(exported.out.contains(u";Vertragsschluss;Vertragsform;"_s));
    EXPECT_TRUE(exported.out.endsWith(u";N-1;;;;15.03.2024;;;;;;;;;;;;;;;\r\n"_s))
        << exported.out.toStdString();
}

// Price letters come in by CSV, one per row: for a contract already there (a row with only its
// company, number and the letter will do) and for a new one; each stands in --history as a
// "Preisänderung", a letter of a date the contract holds is not added twice, and the export
// writes the newest.
TEST_F(CommandLineRun, ImportRecordsPriceLettersAndTheExportWritesTheNewest) {
    writeContracts("Netz AG;;;;24.04.2027;DSL;;;;;;;30;;N-7;31.05.2027;;\r\n");
    const QString file = folder.writeFile(
        u"preise.csv"_s, "Firma;Kundennummer;Preisschreiben vom;Preisschreiben erhalten am;"
                         "Neuer Preis gilt ab;Neuer Jahrespreis\n"
                         "Netz AG;N-7;01.12.2026;03.12.2026;01.02.2027;540,00\n"
                         "Netz AG;N-7;2025-11-01;2025-11-04;2026-01-01;480 €\n"
                         "Neu GmbH;X-1;;10.12.2026;01.03.2027;\n"
                         "Neu GmbH;X-1;01.06.2026;05.06.2026;01.08.2026;300,00\n");
    const Result imported = run({u"--import-csv"_s, file});
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.startsWith(u"Neue Verträge: 1\n"_s)) << imported.out.toStdString();
    EXPECT_TRUE(imported.out.endsWith(u"Vertragsakten ergänzt: 2\n"_s))
        << imported.out.toStdString();

    EXPECT_EQ(run({u"--history"_s, u"N-7"_s}).out,
              u"Status\taktiv\n"
              "03.12.2026\tPreisänderung\tSchreiben vom 01.12.2026, gilt ab 01.02.2027, neuer "
              "Jahrespreis: 540,00 €\n"
              "04.11.2025\tPreisänderung\tSchreiben vom 01.11.2025, gilt ab 01.01.2026, neuer "
              "Jahrespreis: 480,00 €\n"_s);
    const QString added = run({u"--history"_s, u"X-1"_s}).out;
    EXPECT_EQ(added.count(u"\tPreisänderung\t"_s), 2) << added.toStdString();
    EXPECT_TRUE(added.contains(u"10.12.2026\tPreisänderung\t"_s)) << added.toStdString();

    // The same file again: every letter is held already.
    const Result again = run({u"--import-csv"_s, file});
    EXPECT_EQ(again.code, 0);
    EXPECT_FALSE(again.out.contains(u"ergänzt"_s)) << again.out.toStdString();
    EXPECT_EQ(run({u"--history"_s, u"N-7"_s}).out.count(u"\tPreisänderung\t"_s), 2);

    const QString exported = run({u"--export-csv"_s, u"-"_s}).out;
    EXPECT_TRUE(exported.contains(u";Versandweg;Preisschreiben vom;Preisschreiben erhalten am;"
                                  "Neuer Preis gilt ab;Neuer Jahrespreis\r\n"_s));
    EXPECT_TRUE(exported.contains(u";N-7;31.05.2027;;;;;;;;;;;;;;;01.12.2026;03.12.2026;"
                                  "01.02.2027;540,00\r\n"_s))
        << exported.toStdString();
    EXPECT_TRUE(exported.endsWith(u";X-1;;;;;;;;;;;;;;;;;10.12.2026;01.03.2027;\r\n"_s))
        << exported.toStdString();
}

TEST_F(CommandLineRun, BadImportsEndWithCodeOneAndLeaveTheContractFileAsItWas) {
    writeContracts(kThreeContracts);
    const QString big = folder.path(u"gross.csv"_s);
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(50 * 1024 * 1024));
    }
    const QString files[] = {
        folder.writeFile(u"leer.csv"_s, ""),
        folder.writeFile(u"kopf.csv"_s, "Unternehmen;Email\r\n"),
        folder.writeFile(u"bild.png"_s, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
        folder.writeFile(u"offen.csv"_s, "Unternehmen\r\n\"nie geschlossen\r\n"),
        folder.writeFile(u"null.csv"_s, QByteArray("Unternehmen\r\nA\0\r\n", 16)),
        folder.writeFile(u"ohne.csv"_s, "Name;Nummer\r\nA;1\r\n"),
        big,
        folder.path(),
    };
    for (const QString& file : files) {
        const Result result = run({u"--import-csv"_s, file});
        EXPECT_EQ(result.code, 1) << file.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.startsWith(u"Kalvenor: Die CSV-Datei wird nicht importiert. "_s) ||
                    result.err.startsWith(u"Kalvenor: Die Datei hat keine Spalte"_s))
            << result.err.toStdString();
        EXPECT_EQ(readWholeFile(paths.contractFile()), kThreeContracts) << file.toStdString();
    }
}

TEST_F(CommandLineRun, PrintsNothingFromTheSettingsOrTheWebLogins) {
    writeContracts(kThreeContracts);
    writeSettings(false);
    writeWholeFile(paths.webLoginFile(), "www.bank.de;WebGeheimnis;Nutzer\r\n");
    // Each run prints what it is for, so that leaving out the secrets is no empty output.
    for (const auto& [arguments, shown] :
         {std::pair{QStringList{u"--due"_s}, u"\tA-1"_s},
          std::pair{QStringList{u"--costs"_s}, u"Summe\t3\t"_s},
          std::pair{QStringList{u"--export-ics"_s, u"-"_s}, u"BEGIN:VEVENT"_s},
          std::pair{QStringList{u"--export-csv"_s, u"-"_s}, u";A-1;"_s}}) {
        const Result result = run(arguments);
        EXPECT_EQ(result.code, 0);
        EXPECT_TRUE(result.out.contains(shown)) << result.out.toStdString();
        for (const QString& secret : {u"geheim"_s, u"Geheim"_s, u"Host"_s, u"User"_s}) {
            EXPECT_FALSE(result.out.contains(secret)) << secret.toStdString();
            EXPECT_FALSE(result.err.contains(secret)) << secret.toStdString();
        }
    }
}

TEST_F(CommandLineRun, WithoutDataFolderThereAreNoContractsAndNoFolderIsMade) {
    for (const QStringList& arguments : {QStringList{u"--due"_s}, QStringList{u"--notify"_s},
                                         QStringList{u"--export-ics"_s, u"-"_s}}) {
        const Result result = run(arguments);
        EXPECT_EQ(result.code, 0) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.isEmpty());
        EXPECT_FALSE(result.out.contains(u"BEGIN:VEVENT"_s));
    }
    EXPECT_FALSE(QFileInfo::exists(paths.dataDir));
}

TEST_F(CommandLineRun, ImportThatIsRefusedMakesNoDataFolder) {
    const Result result =
        run({u"--import-csv"_s, folder.writeFile(u"ohne.csv"_s, "Name;Nummer\r\nA;1\r\n")});
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.err.startsWith(u"Kalvenor: Die Datei hat keine Spalte"_s));
    EXPECT_FALSE(QFileInfo::exists(paths.dataDir));
}

TEST_F(CommandLineRun, DataThatCannotBeReadEndsWithCodeOneAndAGermanMessage) {
    for (const QString& blocked : {u"kalvenor.csv"_s, u"ini.dat"_s, u"extras.ini"_s}) {
        const TempFolder other;
        paths = AppPaths::inDataDir(other.path(u"kalvenordata"_s) + u'/');
        paths.configFile = other.path(u"kalvenor.conf"_s);
        QDir().mkpath(paths.dataDir + blocked); // a folder where the file should be
        if (blocked != u"kalvenor.csv"_s)
            writeContracts(kThreeContracts);
        const Result result = run({u"--due"_s});
        EXPECT_EQ(result.code, 1) << blocked.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << blocked.toStdString();
        EXPECT_TRUE(result.err.startsWith(u"Kalvenor: Die Daten können nicht gelesen werden."_s))
            << result.err.toStdString();
    }
}

TEST_F(CommandLineRun, CalendarGoesIntoTheFileWhole) {
    writeContracts(kThreeContracts);
    const QString target = folder.path(u"termine.ics"_s);
    EXPECT_EQ(run({u"--export-ics"_s, target}).code, 0);
    const QByteArray calendar = readWholeFile(target);
    EXPECT_TRUE(calendar.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(calendar.count("BEGIN:VEVENT"), 3);

    // A target that cannot be written: a German message, and nothing half written.
    for (const QString& bad : {folder.path(u"fehlt/termine.ics"_s), folder.path()}) {
        const Result result = run({u"--export-ics"_s, bad});
        EXPECT_EQ(result.code, 1);
        EXPECT_TRUE(
            result.err.startsWith(u"Kalvenor: Die Kalenderdatei wurde nicht geschrieben."_s))
            << result.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder.path(u"fehlt"_s)));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({u"termine.ics"_s}));
}

// An extras.ini of megabytes is not read: --due goes on with the defaults and says so.
TEST_F(CommandLineRun, ExtrasTooLargeGiveTheDefaultsAndAMessage) {
    writeContracts(kThreeContracts);
    QByteArray extras = "[Reminders]\nLeadDays=365\n" + QByteArray(2 * 1024 * 1024, ';');
    writeWholeFile(paths.extrasFile(), extras);
    const Result result = run({u"--due"_s});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out.count(u'\n'), 2) << "the default lead time of 30 days";
    EXPECT_TRUE(result.err.contains(u"Standardwerte"_s)) << result.err.toStdString();
    EXPECT_EQ(readWholeFile(paths.extrasFile()), extras);
}

// The control characters of a text bound for a terminal, but its tabs and line breaks.
QString controlsIn(const QString& text) {
    QString found;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u <= 0x9F))
            found += u"U+%1 "_s.arg(int(u), 4, 16, QChar(u'0'));
    }
    return found;
}

// A company written to attack the terminal or the calendar reaches neither: no escape sequence,
// no control character in --due and --costs, none inside the calendar's text values.
TEST_F(CommandLineRun, ControlCharactersReachNeitherTheTerminalNorTheCalendar) {
    // UTF-8 with its byte-order mark, so that C1 and directional characters can be stored.
    writeContracts(
        "\xEF\xBB\xBF"
        "\"\x1b]0;pwned\x07\x1b[2KEvil\tCorp\xc2\x9b\";;a@b.de;;20.12.2026;Strom\x7f;;;;;;;"
        "\x1b[31m;ohne\x1b;A-1;31.03.2027;;\r\n"
        "Evil \xe2\x80\xae"
        "gnp.exe;;b@b.de;;21.12.2026;Gas;;;;;;;;12,00;B-2;;;\r\n");
    const Result due = run({u"--due"_s});
    EXPECT_EQ(due.code, 0);
    EXPECT_EQ(controlsIn(due.out), QString()) << due.out.toStdString();
    const QStringList lines = due.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].split(u'\t').size(), 5) << "a tab in the company makes no column";
    EXPECT_TRUE(lines[1].contains(u"\t\u2068Evil \u202egnp.exe\u2069\tB-2"_s))
        << lines[1].toStdString();

    const Result costs = run({u"--costs"_s});
    EXPECT_EQ(costs.code, 0);
    EXPECT_EQ(controlsIn(costs.out), QString()) << costs.out.toStdString();

    const Result ics = run({u"--export-ics"_s, u"-"_s});
    EXPECT_EQ(ics.code, 0);
    QString values = ics.out;
    values.remove(u"\r\n "_s); // folded lines
    values.remove(u"\r\n"_s);
    EXPECT_EQ(controlsIn(values), QString()) << ics.out.toStdString();
    EXPECT_FALSE(values.contains(u'\t')) << "RFC 5545 allows no TAB in a text value";
}

// The import's summary quotes cells and header names of the file: they reach the terminal
// cleaned as the contracts' cells do, and an isolate left open stays inside its cell.
TEST_F(CommandLineRun, TheImportSummaryAndTheDueListKeepTheTerminalClean) {
    const QString file =
        folder.writeFile(u"bank.csv"_s, "Firma;Ende;Kündigungsfrist;\x1b[2J\x1b[31mFarbe\x07\n"
                                        "Evil \xe2\x81\xa7"
                                        "Corp;\x1b[31m31.02.\x07;30;x\n"
                                        "Neu \xe2\x81\xa7"
                                        "GmbH;14.12.2027;30;x\n");
    const Result imported = run({u"--import-csv"_s, file});
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_EQ(controlsIn(imported.out), QString()) << imported.out.toStdString();
    EXPECT_TRUE(imported.out.contains(u"Nicht importiert: 1 (Zeile 2: "_s))
        << imported.out.toStdString();
    EXPECT_TRUE(imported.out.contains(u"\ufffd[2J\ufffd[31mFarbe\ufffd"_s))
        << imported.out.toStdString();

    const Result due = run({u"--due"_s, u"--days"_s, u"400"_s});
    EXPECT_EQ(due.code, 0) << due.err.toStdString();
    const QStringList cells = due.out.split(u'\n').first().split(u'\t');
    ASSERT_EQ(cells.size(), 5) << due.out.toStdString();
    EXPECT_EQ(cells[3], u"\u2068Neu \u2067GmbH\u2069\u2069"_s) << due.out.toStdString();
}

// An export aimed at one of the program's own files, directly, through a symbolic link or a hard
// link, is refused and changes nothing; a new name in the data folder is fine.
TEST_F(CommandLineRun, ExportsNeverOverwriteTheProgramsData) {
    writeContracts(kThreeContracts);
    writeSettings(false);
    writeWholeFile(paths.extrasFile(), "[Reminders]\nCalendarFile=true\n");
    writeWholeFile(paths.dataDir + u"kalvenor-termine.ics"_s, "BEGIN:VCALENDAR\r\n");
    writeWholeFile(paths.dataDir + u"Bald A-1.dat"_s, "/home/rechnung.pdf\r\n");
    ASSERT_TRUE(QFile::link(paths.contractFile(), folder.path(u"verweis.csv"_s)));
    ASSERT_EQ(::link(QFile::encodeName(paths.settingsFile()).constData(),
                     QFile::encodeName(folder.path(u"hart.dat"_s)).constData()),
              0);
    const QMap<QString, QByteArray> before = dataFolder();
    for (const QString& option : {u"--export-ics"_s, u"--export-csv"_s}) {
        for (const QString& target :
             {paths.contractFile(), paths.settingsFile(), paths.extrasFile(),
              paths.dataDir + u"kalvenor-termine.ics"_s, paths.dataDir + u"Bald A-1.dat"_s,
              folder.path(u"verweis.csv"_s), folder.path(u"hart.dat"_s)}) {
            const Result result = run({option, target});
            EXPECT_EQ(result.code, 1) << option.toStdString() << ' ' << target.toStdString();
            EXPECT_TRUE(result.err.contains(u"wird nicht überschrieben"_s))
                << result.err.toStdString();
        }
    }
    EXPECT_EQ(dataFolder(), before);

    const Result fresh = run({u"--export-csv"_s, paths.dataDir + u"export.csv"_s});
    EXPECT_EQ(fresh.code, 0) << fresh.err.toStdString();
    EXPECT_TRUE(readWholeFile(paths.dataDir + u"export.csv"_s).contains("A-1"));
}

// ------------------------------------------------------------------------------------------------
// The real program, as a shell would start it

class CommandLineProcess : public ::testing::Test {
  protected:
    struct Result {
        int code = -1;
        QString out;
        QString err;
    };
    Result run(const QStringList& arguments) {
        QProcessEnvironment env = programEnvironment(home);
        for (const QString& display : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            env.remove(display);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(KALVENOR_EXECUTABLE), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    TempFolder home;
};

TEST_F(CommandLineProcess, HelpAndVersionNeedNoDisplay) {
    const Result help = run({u"--help"_s});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(u"Aufruf:"_s)) << help.out.toStdString();
    for (const QString& option : {u"--due"_s, u"--days"_s, u"--export-ics"_s, u"--notify"_s,
                                  u"--show-due"_s, u"Zeigt diese Hilfe."_s})
        EXPECT_TRUE(help.out.contains(option)) << option.toStdString();
    EXPECT_FALSE(help.out.contains(u"platform"_s));
    const Result version = run({u"--version"_s});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, u"kalvenor " KALVENOR_VERSION "\n"_s);
}

TEST_F(CommandLineProcess, UsageErrorsEndWithCodeOneAndAGermanMessage) {
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{u"--falsch"_s}, u"Unbekannte Option 'falsch'."_s},
        {{u"--due"_s, u"--notify"_s}, u"Bitte nur eine dieser Optionen"_s},
        {{u"--show-due"_s, u"--days"_s, u"3"_s}, u"--days gilt nur mit --due oder --notify."_s},
    };
    for (const auto& c : cases) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.code, 1);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(u"kalvenor --help"_s));
    }
}

// The running program owns the contract file: an import waits until it has ended.
TEST_F(CommandLineProcess, ImportIsRefusedWhileTheProgramRuns) {
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString file = home.writeFile(u"neu.csv"_s, "Firma\nNeu GmbH\n");
    QProcessEnvironment env = programEnvironment(home);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess window;
    window.setProcessEnvironment(env);
    window.start(QString::fromUtf8(KALVENOR_EXECUTABLE), {});
    ASSERT_TRUE(window.waitForStarted(10000));
    ASSERT_TRUE(waitForProgramWindow(home));

    const Result refused = run({u"--import-csv"_s, file});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.startsWith(u"Kalvenor: Kalvenor läuft gerade"_s))
        << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path(u"share/kalvenordata/kalvenor.csv"_s)));

    window.kill();
    window.waitForFinished(5000);
    const Result imported = run({u"--import-csv"_s, file});
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.startsWith(u"Neue Verträge: 1"_s));
}

TEST_F(CommandLineProcess, DueOnAFreshHomeMakesNoDataFolder) {
    const Result result = run({u"--due"_s});
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.path(u"share/kalvenordata"_s)));
}

} // namespace
