#include "commandline/CommandLine.h"

#include "commandline/DesktopNotification.h"
#include "common/Clock.h"
#include "common/DataFolderLock.h"
#include "common/DateText.h"
#include "common/ExportTarget.h"
#include "common/SafeWrite.h"
#include "common/SyncConflictCopy.h"
#include "common/TextHelpers.h"
#include "costs/CostOverview.h"
#include "csv/ContractImport.h"
#include "csv/CsvExchange.h"
#include "history/HistoryStore.h"
#include "lifecycle/CancellationCourse.h"
#include "program/ProgramData.h"
#include "reminders/CalendarExport.h"
#include "reminders/DueContracts.h"
#include "reminders/ReminderNotice.h"
#include "reminders/ReminderSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// How long --notify waits for the user before it takes its notification away.
constexpr std::chrono::minutes kNotificationWait{10};

void print(QIODevice& device, const QString& text) {
    device.write(text.toUtf8());
}

// The history as the logs hold it, only read: nothing in the data folder is made, taken over
// or changed. Why it is off, and histories no line of the contract file carries, are said on
// `err`.
std::shared_ptr<HistoryStore> readHistory(const AppPaths& paths, const LineStore& lines,
                                          QIODevice& err) {
    auto history = std::make_shared<HistoryStore>(paths.historyStoreFile(), nullptr,
                                                  HistoryStore::Access::ReadOnly);
    history->setLines(lines);
    if (!history->hasRecords())
        return history;
    if (!history->open()) {
        print(err, u"Kalvenor: Verlauf ausgeschaltet – %1\n"_s.arg(history->problem()));
        return history;
    }
    for (const QString& notice : history->notices())
        print(err, u"Kalvenor: %1\n"_s.arg(notice));
    if (const qsizetype orphans = history->orphanCount(); orphans > 0)
        print(err, u"Kalvenor: %1 Verläufe ohne Vertrag – bitte in der Vertragsakte "
                   "zuordnen\n"_s.arg(orphans));
    return history;
}

// What the window-less actions read: the data folder as it is, never created.
struct ReminderData {
    LineStore lines;
    bool autoExtend = false;
    ReminderSettings reminders;
    std::shared_ptr<HistoryStore> history;
    // What the Vertragsakten hold for the cancellation rules; none without a history.
    ContractLaw::FactsByKey law;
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
    data.autoExtend = program.autoExtend();
    // A file too large to be the program's settings gives the defaults; it is only reported.
    if (const ExtrasSettings::ReadResult read = program.extras().read(); read.tooLarge)
        print(err, u"Kalvenor: %1\n"_s.arg(read.result.error));
    else if (!read.result)
        return failed(read.result);
    data.reminders = program.reminders();
    if (QFileInfo::exists(paths.contractFile())) {
        if (const ContractBook::LoadResult loaded = program.contracts().load(); !loaded.result)
            return failed(loaded.result);
        data.lines = program.contracts().lines();
        data.history = readHistory(paths, data.lines, err);
        data.law = data.history->lawFactsOfAll();
    }
    return data;
}

Reminders::DueList dueContracts(const ReminderData& data, const CommandLine::Request& request,
                                QDate today) {
    return Reminders::findDueContracts(
        data.lines,
        {today, request.days.value_or(data.reminders.leadDays), data.autoExtend, data.law});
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
                                                    data.autoExtend, data.law)),
        u"Die Kalenderdatei"_s);
}

// The contracts of a CSV file that the contract file lacks, appended in one write while this
// process holds the program's lock: a running program owns the file.
int importContracts(const CommandLine::Request& request, const CommandLine::Environment& env) {
    const auto fail = [&env](const QString& message) {
        print(env.err, u"Kalvenor: %1\n"_s.arg(message));
        return 1;
    };
    ContractImport import(request.file);
    switch (import.read()) {
    case ContractImport::Reading::Read:
        break;
    case ContractImport::Reading::NoTable:
        return fail(u"Die CSV-Datei wird nicht importiert. %1"_s.arg(import.error()));
    case ContractImport::Reading::NotImportable:
        // A file that cannot be imported leaves everything as it was, the data folder too.
        return fail(import.error());
    }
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
    // The calendar file follows every change of the contracts, when the user keeps one.
    program.settings().read();
    program.extras().read();
    // The import holds the data folder: it records the history of what it appends.
    HistoryStore history(env.paths.historyStoreFile());
    program.setLawFacts([&history] { return history.lawFactsOfAll(); });
    program.keepCalendarFileUpdated(env.clock, [&env](const FileResult& calendar) {
        print(env.err,
              u"Kalvenor: Die Kalenderdatei wurde nicht aktualisiert. %1\n"_s.arg(calendar.error));
    });
    ContractBook& contracts = program.contracts();
    if (QFileInfo::exists(contracts.filePath())) {
        if (const ContractBook::LoadResult loaded = contracts.load(); !loaded.result)
            return fail(loaded.result.error);
    }
    history.followBook(contracts);
    // A history that cannot be written refuses the import before anything is written.
    if (!history.open())
        return fail(u"Verlauf ausgeschaltet – %1"_s.arg(history.problem()));
    const CsvExchange::Plan& plan = import.planAgainst(contracts.lines(), env.clock.today());
    if (!plan.error.isEmpty())
        return fail(plan.error);
    if (!plan.lines.isEmpty()) {
        const qsizetype firstAppended = contracts.count();
        if (const FileResult written = import.appendTo(contracts, false); !written)
            return fail(written.error);
        if (const auto concluded = import.lawOfAppended(contracts, firstAppended);
            !concluded.isEmpty()) {
            if (const FileResult recorded = history.setLawFactsOfMany(concluded); !recorded) {
                printLines(env, plan.summary());
                QStringList companies;
                for (const auto& [identity, facts] : concluded)
                    companies.append(SingleLineCell(identity.company));
                return fail(u"Die Verträge sind importiert, ihr Vertragsschluss aber nicht im "
                            "Verlauf gespeichert (%1): %2"_s.arg(companies.join(u", "_s),
                                                               recorded.error));
            }
        }
    }
    // Rows of contracts already there complete what their Vertragsakten lack: importing a file
    // again completes an import that was cut off.
    const HistoryStore::Completion completed = history.completeLawFacts(plan.lawOfKnown);
    if (!completed.result) {
        printLines(env, plan.summary());
        return fail(u"Die Vertragsakten schon vorhandener Verträge wurden nicht ergänzt: %1"_s.arg(
            completed.result.error));
    }
    return printLines(env, plan.summary() + ContractImport::completionLines(
                                                completed.completed, completed.differing));
}

void printWaitingConflictCopies(const CommandLine::Environment& env) {
    for (const SyncConflictCopy::Waiting& copy : SyncConflictCopy::waitingIn(env.paths.dataDir))
        print(env.err, u"Kalvenor: %1\n"_s.arg(SyncConflictCopy::waitingNotice(copy)));
}

int notifyDesktop(const ReminderData& data, const CommandLine::Request& request,
                  const CommandLine::Environment& env) {
    const Reminders::DueList due = dueContracts(data, request, env.clock.today());
    if (due.due.isEmpty() && due.followUps.isEmpty())
        return 0;
    const ReminderNotice notice =
        ReminderNotice::forContracts(due.due, due.withoutDate.size(), due.followUps);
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

// The records whose company holds `part` (trimmed, case ignored): one when the part is unique to
// a contract, else every match for the user to choose from. Positions from 0.
QList<qsizetype> contractsWhoseCompanyHolds(const LineStore& lines, const QString& part) {
    QList<qsizetype> found;
    const QString wanted = TrimText(part);
    if (wanted.isEmpty())
        return found;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const ContractRecord record = ContractRecord::fromLine(lines.line(i));
        if (record[ContractField::Company].contains(wanted, Qt::CaseInsensitive))
            found.append(i);
    }
    return found;
}

// The records `name` stands for: "#12" the twelfth of the file; else those with this contract
// number, else those of this company (both trimmed, case ignored), else those whose company
// holds it. Positions from 0.
QList<qsizetype> contractsNamed(const LineStore& lines, const QString& name) {
    if (name.startsWith(u'#')) {
        bool ok = false;
        const qsizetype number = name.mid(1).toLongLong(&ok);
        if (ok && number >= 1 && number <= lines.count())
            return {number - 1};
        return {};
    }
    QList<qsizetype> byNumber;
    QList<qsizetype> byCompany;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const ContractRecord record = ContractRecord::fromLine(lines.line(i));
        if (TrimText(record[ContractField::ContractNo]).compare(name, Qt::CaseInsensitive) == 0)
            byNumber.append(i);
        else if (TrimText(record[ContractField::Company]).compare(name, Qt::CaseInsensitive) == 0)
            byCompany.append(i);
    }
    if (!byNumber.isEmpty())
        return byNumber;
    return byCompany.isEmpty() ? contractsWhoseCompanyHolds(lines, name) : byCompany;
}

// "Status<TAB>state", then the contract's events newest first: day, kind, details.
int printHistory(const ReminderData& data, const CommandLine::Request& request,
                 const CommandLine::Environment& env) {
    const QList<qsizetype> found = contractsNamed(data.lines, request.contract);
    if (found.isEmpty()) {
        print(env.err, u"Kalvenor: Kein Vertrag „%1“ gefunden.\n"_s.arg(request.contract));
        return 1;
    }
    if (found.size() > 1) {
        QStringList matches;
        for (qsizetype index : found) {
            const ContractRecord record = ContractRecord::fromLine(data.lines.line(index));
            matches.append(u"#%1 %2 (%3)"_s.arg(index + 1).arg(
                SingleLineCell(TrimText(record[ContractField::Company])),
                SingleLineCell(TrimText(record[ContractField::ContractNo]))));
        }
        print(env.err, u"Kalvenor: „%1“ passt auf mehrere Verträge: %2. Bitte mit „#Nummer“ "
                       "wählen.\n"_s.arg(request.contract, matches.join(u", "_s)));
        return 1;
    }
    const ContractIdentity identity = identityAt(data.lines, found.first());
    QList<ContractEvent> events;
    QStringList unreadable;
    if (data.history) {
        events = data.history->events(identity);
        unreadable = data.history->unreadableOf(identity);
    }
    // A line of the history this program cannot read counts for nothing; it is named.
    for (const QString& reason : std::as_const(unreadable))
        print(env.err, u"Kalvenor: Eine Zeile des Verlaufs zählt nicht, %1\n"_s.arg(
                           SingleLineCell(reason)));
    // Days in the fixed form: what a script reads does not follow the desktop.
    QStringList lines{u"Status\t"_s +
                      ContractLife::stateOf(events, env.clock.today()).text(kFixedDayFormat)};
    for (const ContractEvent& event : std::as_const(events))
        lines.append(QStringList{event.day.toString(kFixedDayFormat),
                                 SingleLineCell(event.kindName()),
                                 SingleLineCell(detailsText(event, kFixedDayFormat))}
                         .join(u'\t'));
    return printLines(env, lines);
}

} // namespace

namespace CommandLine {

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
    case Action::History:
        break;
    case Action::ImportCsv:
        return importContracts(request, env);
    }
    // A sync tool's copy of a data file waits to be merged in the window; the list and the
    // notification go on as they would without it.
    if (request.action == Action::Due || request.action == Action::Notify)
        printWaitingConflictCopies(env);
    const std::optional<ReminderData> data = readData(env.paths, env.err);
    if (!data)
        return 1;
    if (request.action == Action::Due)
        return printDue(*data, request, env);
    if (request.action == Action::ExportIcs)
        return exportCalendar(*data, request, env);
    if (request.action == Action::History)
        return printHistory(*data, request, env);
    if (request.action == Action::Costs) {
        // The saved changes of "Kosten/Jahr" say from when a taken-over price letter counts.
        const ContractLaw::FactsByKey costs =
            data->history ? data->history->lawFactsOfAll(HistoryStore::Course::WithCostChanges)
                          : ContractLaw::FactsByKey();
        return printLines(env,
                          CostOverview::of(data->lines, costs, env.clock.today()).reportLines());
    }
    if (request.action == Action::ExportCsv)
        return writeOut(env, request.file,
                        CsvExchange::exportContracts(data->lines, data->law,
                                                     env.clock.today()),
                        u"Die CSV-Datei"_s);
    return notifyDesktop(*data, request, env);
}

} // namespace CommandLine
