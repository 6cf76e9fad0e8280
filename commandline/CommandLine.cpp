#include "commandline/CommandLine.h"

#include "app/ProgramData.h"
#include "commandline/DesktopNotification.h"
#include "commandline/LaunchChoice.h"
#include "common/Clock.h"
#include "common/DataFolderLock.h"
#include "common/ExportTarget.h"
#include "common/SafeWrite.h"
#include "costs/CostOverview.h"
#include "csv/CsvExchange.h"
#include "reminders/CalendarExport.h"
#include "reminders/CalendarFile.h"
#include "reminders/DueContracts.h"
#include "reminders/ReminderNotice.h"
#include "reminders/ReminderSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>
#include <QLibraryInfo>
#include <QTranslator>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// How long --notify waits for the user before it takes its notification away.
constexpr std::chrono::minutes kNotificationWait{10};

// Qt's own window options, taken by the application object.
const QStringList kWindowSystemOptions = [] {
    QStringList names;
    for (const char* name : LaunchChoice::kWindowSystemOptions)
        names.append(QString::fromLatin1(name));
    return names;
}();

struct Options {
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"Zeigt diese Hilfe."_s};
    QCommandLineOption version{{u"v"_s, u"version"_s}, u"Zeigt die Versionsnummer."_s};
    QCommandLineOption due{
        u"due"_s, u"Listet die Verträge, die jetzt gekündigt werden müssen: Kündigungstermin, "
                  "verbleibende Tage, Vertragsart, Unternehmen, Vertragsnummer (durch Tabulatoren "
                  "getrennt), danach die Verträge ohne gültigen Kündigungstermin."_s};
    QCommandLineOption days{u"days"_s,
                            u"Wie viele Tage im Voraus ein Kündigungstermin zählt (Standard: der "
                            "Vorlauf aus dem Fenster \"Erinnerungen\", sonst 30)."_s,
                            u"N"_s};
    QCommandLineOption exportIcs{
        u"export-ics"_s,
        u"Schreibt alle Kündigungstermine als Kalenderdatei (iCalendar); \"-\" schreibt sie auf "
        "die Standardausgabe."_s,
        u"DATEI"_s};
    QCommandLineOption notify{u"notify"_s,
                              u"Erinnert mit einer Desktop-Benachrichtigung an die fälligen "
                              "Verträge und wartet höchstens zehn Minuten auf \"Anzeigen\"."_s};
    QCommandLineOption costs{u"costs"_s,
                             u"Listet die Kosten pro Jahr und Monat nach Vertragsart (durch "
                             "Tabulatoren getrennt), die Summe und die Verträge ohne lesbaren "
                             "Betrag."_s};
    QCommandLineOption exportCsv{
        u"export-csv"_s,
        u"Schreibt alle Verträge als CSV-Datei für Tabellenprogramme "
        "(UTF-8, Semikolon); \"-\" schreibt sie auf die Standardausgabe."_s,
        u"DATEI"_s};
    QCommandLineOption importCsv{
        u"import-csv"_s,
        u"Übernimmt die Verträge einer CSV-Datei, die noch nicht vorhanden sind, und meldet, was "
        "übernommen, übersprungen oder nicht lesbar war. Nicht, während Kalvenor läuft."_s,
        u"DATEI"_s};
    QCommandLineOption showDue{u"show-due"_s,
                               u"Öffnet Kalvenor mit der Liste der fälligen Verträge (ein "
                               "laufendes Kalvenor zeigt sie)."_s};
    QList<QCommandLineOption> windowSystem;

    Options() {
        for (const QString& name : kWindowSystemOptions) {
            QCommandLineOption option(name, QString(), u"WERT"_s);
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            windowSystem.append(option);
        }
    }

    void addTo(QCommandLineParser& parser) const {
        parser.setApplicationDescription(
            u"Kalvenor behält Ihre Verträge und deren Kündigungstermine im Blick.\n"
            "Ohne Option öffnet sich das Programmfenster."_s);
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions(
            {help, version, due, days, exportIcs, notify, costs, exportCsv, importCsv, showDue});
        parser.addOptions(windowSystem);
    }
};

void print(QIODevice& device, const QString& text) {
    device.write(text.toUtf8());
}

// What the window-less actions read: the data folder as it is, never created.
struct ReminderData {
    LineStore lines;
    bool autoExtend = false;
    ReminderSettings reminders;
};

std::optional<ReminderData> readData(const AppPaths& paths, QIODevice& err) {
    ReminderData data;
    if (!QFileInfo(paths.dataDir).isDir())
        return data;
    ProgramData program(paths);
    const auto failed = [&](const FileResult& result) {
        print(err, u"Kalvenor: Die Daten können nicht gelesen werden. %1\n"_s.arg(result.error));
        return std::nullopt;
    };
    if (const AppSettings::ReadResult read = program.settings().read(); !read.result)
        return failed(read.result);
    data.autoExtend = program.settings().autoExtend();
    // A file too large to be the program's settings gives the defaults; it is only reported.
    if (const ExtrasSettings::ReadResult read = program.extras().read(); read.tooLarge)
        print(err, u"Kalvenor: %1\n"_s.arg(read.result.error));
    else if (!read.result)
        return failed(read.result);
    data.reminders = ReminderSettings::read(program.extras());
    if (QFileInfo::exists(paths.contractFile())) {
        if (const ContractData::LoadResult loaded = program.contracts().load(); !loaded.result)
            return failed(loaded.result);
        data.lines = program.contracts().lines();
    }
    return data;
}

Reminders::DueList dueContracts(const ReminderData& data, const CommandLine::Request& request,
                                QDate today) {
    return Reminders::findDueContracts(
        data.lines, {today, request.days.value_or(data.reminders.leadDays), data.autoExtend});
}

int printLines(const CommandLine::Environment& env, const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    print(env.out, text);
    return 0;
}

int printDue(const ReminderData& data, const CommandLine::Request& request,
             const CommandLine::Environment& env) {
    return printLines(env,
                      Reminders::dueReportLines(dueContracts(data, request, env.clock.today())));
}

// Writes an export into `file`, or to standard output for "-".
int writeOut(const CommandLine::Environment& env, const QString& file, const QByteArray& bytes,
             const QString& what) {
    if (file == u"-"_s) {
        env.out.write(bytes);
        return 0;
    }
    FileResult written = checkExportTarget(file, env.paths.dataDir);
    if (written)
        written = writeFileSafely(file, bytes, FileAccess::UserChoice);
    if (!written) {
        print(env.err, u"Kalvenor: %1 wurde nicht geschrieben. %2\n"_s.arg(what, written.error));
        return 1;
    }
    return 0;
}

int exportCalendar(const ReminderData& data, const CommandLine::Request& request,
                   const CommandLine::Environment& env) {
    return writeOut(
        env, request.file,
        CalendarExport::calendarText(
            data.lines, CalendarExport::Request::at(env.clock.now(), data.reminders.alarmDays,
                                                    data.autoExtend)),
        u"Die Kalenderdatei"_s);
}

// The contracts of a CSV file that the contract file lacks, appended in one write while this
// process holds the program's lock: a running program owns the file.
int importContracts(const CommandLine::Request& request, const CommandLine::Environment& env) {
    const auto fail = [&env](const QString& message) {
        print(env.err, u"Kalvenor: %1\n"_s.arg(message));
        return 1;
    };
    const CsvExchange::ReadFile read = CsvExchange::readFile(request.file);
    if (!read.table)
        return fail(u"Die CSV-Datei wird nicht importiert. %1"_s.arg(read.error));
    // A file that cannot be imported leaves everything as it was, the data folder too.
    if (const QString error = CsvExchange::headerError(*read.table); !error.isEmpty())
        return fail(error);
    const QString& dataDir = env.paths.dataDir;
    if (const FileResult folder = ensureDataFolder(dataDir); !folder)
        return fail(folder.error);
    DataFolderLock lock(dataDir);
    switch (lock.take(DataFolderLock::Role::Import)) {
    case DataFolderLock::Outcome::Taken:
        break;
    case DataFolderLock::Outcome::HeldByProgram:
        return fail(u"Kalvenor läuft gerade und verwaltet die Verträge. Beenden Sie das "
                    "Programm und importieren Sie dann, oder importieren Sie im Programm "
                    "über Extras ▸ CSV importieren..."_s);
    case DataFolderLock::Outcome::HeldByImport:
        return fail(u"Gerade läuft schon ein CSV-Import in die Verträge. Warten Sie, bis er "
                    "beendet ist, und importieren Sie dann."_s);
    case DataFolderLock::Outcome::NoFolder:
        return fail(u"Der Datenordner lässt sich nicht sperren."_s);
    }
    ProgramData program(env.paths);
    ContractData& contracts = program.contracts();
    if (QFileInfo::exists(contracts.filePath())) {
        if (const ContractData::LoadResult loaded = contracts.load(); !loaded.result)
            return fail(loaded.result.error);
    }
    const CsvExchange::Plan plan =
        CsvExchange::plan(*read.table, contracts.lines(), env.clock.today());
    if (!plan.error.isEmpty())
        return fail(plan.error);
    if (!plan.lines.isEmpty()) {
        if (const FileResult written = contracts.append(plan.lines); !written)
            return fail(written.error);
        // The calendar file follows every change of the contracts, when the user keeps one.
        program.settings().read();
        program.extras().read();
        if (const FileResult calendar = CalendarFile::update(
                env.paths, contracts.lines(), ReminderSettings::read(program.extras()),
                program.settings().autoExtend(), env.clock.now());
            !calendar)
            print(env.err, u"Kalvenor: Die Kalenderdatei wurde nicht aktualisiert. %1\n"_s.arg(
                               calendar.error));
    }
    return printLines(env, plan.summary());
}

int notifyDesktop(const ReminderData& data, const CommandLine::Request& request,
                  const CommandLine::Environment& env) {
    const Reminders::DueList due = dueContracts(data, request, env.clock.today());
    if (due.due.isEmpty())
        return 0;
    const ReminderNotice notice = ReminderNotice::forContracts(due.due, due.withoutDate.size());
    DesktopNotification notification(env.bus.value_or(QDBusConnection::sessionBus()));
    if (!notification.show({notice.title, notice.body, u"Anzeigen"_s})) {
        print(env.err, u"Kalvenor: %1\n"_s.arg(notification.error()));
        return 2;
    }
    switch (notification.waitForUser(kNotificationWait)) {
    case DesktopNotification::Outcome::ActionInvoked:
        if (!env.programs.startProgram(env.programFile, {u"--show-due"_s})) {
            print(env.err, u"Kalvenor: Das Programm \"%1\" konnte nicht gestartet werden.\n"_s.arg(
                               env.programFile));
            return 1;
        }
        return 0;
    case DesktopNotification::Outcome::TimedOut:
        notification.close();
        return 0;
    case DesktopNotification::Outcome::Closed:
        return 0;
    }
    return 0;
}

} // namespace

namespace CommandLine {

QString helpText() {
    QCommandLineParser parser;
    const Options options;
    options.addTo(parser);
    return parser.helpText();
}

Parsed parse(const QStringList& arguments) {
    QCommandLineParser parser;
    const Options options;
    options.addTo(parser);
    if (!parser.parse(arguments))
        return {std::nullopt, parser.errorText()};
    if (!parser.positionalArguments().isEmpty()) {
        return {std::nullopt,
                u"Unerwartetes Argument: %1"_s.arg(parser.positionalArguments().constFirst())};
    }

    Request request;
    int actions = 0;
    const auto take = [&](const QCommandLineOption& option, Action action) {
        if (parser.isSet(option)) {
            request.action = action;
            ++actions;
        }
    };
    take(options.due, Action::Due);
    take(options.exportIcs, Action::ExportIcs);
    take(options.notify, Action::Notify);
    take(options.costs, Action::Costs);
    take(options.exportCsv, Action::ExportCsv);
    take(options.importCsv, Action::ImportCsv);
    take(options.showDue, Action::ShowDue);
    take(options.version, Action::Version);
    take(options.help, Action::Help);
    if (actions > 1 && request.action != Action::Help)
        return {std::nullopt, u"Bitte nur eine dieser Optionen angeben: --due, --export-ics, "
                              "--notify, --costs, --export-csv, --import-csv, --show-due, "
                              "--version."_s};

    if (parser.isSet(options.days)) {
        bool ok = false;
        const int days = parser.value(options.days).toInt(&ok, 10);
        if (!ok || days < 0 || days > ReminderSettings::kMaxDays) {
            return {std::nullopt, u"--days erwartet eine ganze Zahl von 0 bis %1, nicht \"%2\"."_s
                                      .arg(ReminderSettings::kMaxDays)
                                      .arg(parser.value(options.days))};
        }
        if (request.action != Action::Due && request.action != Action::Notify &&
            request.action != Action::Help)
            return {std::nullopt, u"--days gilt nur mit --due oder --notify."_s};
        request.days = days;
    }
    for (const auto& [option, action] : {std::pair{&options.exportIcs, Action::ExportIcs},
                                         std::pair{&options.exportCsv, Action::ExportCsv},
                                         std::pair{&options.importCsv, Action::ImportCsv}}) {
        if (request.action != action)
            continue;
        request.file = parser.value(*option);
        if (request.file.isEmpty())
            return {std::nullopt,
                    u"--%1 erwartet einen Dateinamen."_s.arg(option->names().first())};
    }
    return {request, QString()};
}

void nameProgram() {
    QCoreApplication::setApplicationName(u"kalvenor"_s);
    // No application display name: Qt would add it to every window caption ("Datum — Kalvenor").
    QCoreApplication::setApplicationVersion(QStringLiteral(KALVENOR_VERSION));
}

void installGermanQtTexts(QTranslator& texts) {
    if (texts.load(u"qtbase_de"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&texts);
}

void printUsageError(const QString& error) {
    std::fprintf(stderr, "kalvenor: %s\nAufruf ansehen mit: kalvenor --help\n",
                 error.toLocal8Bit().constData());
}

int run(const Request& request, const Environment& env) {
    switch (request.action) {
    case Action::Help:
        print(env.out, helpText());
        return 0;
    case Action::Version:
        print(env.out, u"kalvenor %1\n"_s.arg(QStringLiteral(KALVENOR_VERSION)));
        return 0;
    case Action::Window:
    case Action::ShowDue:
        return 0;
    case Action::Due:
    case Action::ExportIcs:
    case Action::Notify:
    case Action::Costs:
    case Action::ExportCsv:
        break;
    case Action::ImportCsv:
        return importContracts(request, env);
    }
    const std::optional<ReminderData> data = readData(env.paths, env.err);
    if (!data)
        return 1;
    if (request.action == Action::Due)
        return printDue(*data, request, env);
    if (request.action == Action::ExportIcs)
        return exportCalendar(*data, request, env);
    if (request.action == Action::Costs)
        return printLines(env, CostOverview::of(data->lines).reportLines());
    if (request.action == Action::ExportCsv)
        return writeOut(env, request.file, CsvExchange::exportContracts(data->lines),
                        u"Die CSV-Datei"_s);
    return notifyDesktop(*data, request, env);
}

} // namespace CommandLine
