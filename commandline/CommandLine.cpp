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
#include "statement/StatementChoices.h"
#include "statement/StatementFile.h"
#include "statement/StatementImport.h"
#include "usecases/ContractUseCases.h"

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

// What the window-less actions read: the data folder as it is, never created, and the use cases
// over it with the history only read.
struct ReadData {
    std::unique_ptr<ProgramData> program;
    std::unique_ptr<HistoryStore> history;
    std::unique_ptr<ContractUseCases> useCases;
    // The history could be read: its records count.
    bool historyRead = false;

    const LineStore& lines() const { return program->contracts().lines(); }
};

// The history as the logs hold it, only read: nothing in the data folder is made, taken over
// or changed. Why it is off, and histories no line of the contract file carries, are said on
// `err`, once: a history that cannot be read is not read again by the rules.
void readHistory(ReadData& data, QIODevice& err) {
    HistoryStore& history = *data.history;
    if (!history.hasRecords())
        return;
    if (!history.open()) {
        print(err, u"Kalvenor: Verlauf ausgeschaltet – %1\n"_s.arg(history.problem()));
        return;
    }
    data.historyRead = true;
    for (const QString& notice : history.notices())
        print(err, u"Kalvenor: %1\n"_s.arg(notice));
    if (const qsizetype orphans = history.orphanCount(); orphans > 0)
        print(err, u"Kalvenor: %1 Verläufe ohne Vertrag – bitte in der Vertragsakte "
                   "zuordnen\n"_s.arg(orphans));
}

// `oneContract`: only one contract's history is asked for, not the rules of every contract.
std::optional<ReadData> readData(const CommandLine::Environment& env, bool oneContract = false) {
    const AppPaths& paths = env.paths;
    QIODevice& err = env.err;
    ReadData data;
    data.program = std::make_unique<ProgramData>(paths);
    data.history = std::make_unique<HistoryStore>(paths.historyStoreFile(), nullptr,
                                                  HistoryStore::Access::ReadOnly);
    // One contract's history is read from the index alone, without folding every other.
    data.history->setFoldOnDemand(oneContract);
    data.useCases = std::make_unique<ContractUseCases>(*data.program, *data.history, env.clock);
    ProgramData& program = *data.program;
    if (!QFileInfo(paths.dataDir).isDir()) {
        program.setLawFacts({});
        return data;
    }
    const auto failed = [&](const FileResult& result) {
        print(err, u"Kalvenor: Die Daten können nicht gelesen werden. %1\n"_s.arg(result.error));
        return std::nullopt;
    };
    if (const AppSettings::ReadResult read = program.settings().read(); !read.result)
        return failed(read.result);
    // A file too large to be the program's settings gives the defaults; it is only reported.
    if (const ExtrasSettings::ReadResult read = program.extras().read(); read.tooLarge)
        print(err, u"Kalvenor: %1\n"_s.arg(read.result.error));
    else if (!read.result)
        return failed(read.result);
    if (QFileInfo::exists(paths.contractFile())) {
        if (const ContractBook::LoadResult loaded = program.contracts().load(); !loaded.result)
            return failed(loaded.result);
        readHistory(data, err);
    }
    if (!data.historyRead)
        program.setLawFacts({});
    return data;
}

int printLines(const CommandLine::Environment& env, const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    print(env.out, text);
    return 0;
}

int printDue(const ReadData& data, const CommandLine::Request& request,
             const CommandLine::Environment& env) {
    return printLines(env, Reminders::dueReportLines(data.useCases->dueContracts(request.days)));
}

// Writes an export into `file`, or to standard output for "-".
int writeOut(const ReadData& data, const CommandLine::Environment& env, const QString& file,
             const QByteArray& bytes, const QString& what) {
    if (file == u"-"_s) {
        env.out.write(bytes);
        return 0;
    }
    if (const FileResult written = data.useCases->writeExport(file, bytes); !written) {
        print(env.err, u"Kalvenor: %1 wurde nicht geschrieben. %2\n"_s.arg(what, written.error));
        return 1;
    }
    return 0;
}

int exportCalendar(const ReadData& data, const CommandLine::Request& request,
                   const CommandLine::Environment& env) {
    return writeOut(data, env, request.file, data.useCases->calendarExport(),
                    u"Die Kalenderdatei"_s);
}

// How far a long import got, on a terminal only: a log or a script reading standard error gets
// the messages alone. One line, rewritten in place, and wiped before the summary.
class TerminalProgress {
  public:
    explicit TerminalProgress(const CommandLine::Environment& env)
        : m_err(env.err), m_shown(env.errIsTerminal) {}
    ~TerminalProgress() { clear(); }

    CsvExchange::Progress checking() {
        if (!m_shown)
            return {};
        return [this](qsizetype done, qsizetype total) {
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            if (percent != std::exchange(m_percent, percent))
                show(u"Kalvenor: Die Verträge werden geprüft … %1 %"_s.arg(percent));
            return true;
        };
    }
    void saving() {
        if (m_shown)
            show(u"Kalvenor: Die Verträge werden gespeichert …"_s);
    }
    void clear() {
        if (m_shown && m_written)
            print(m_err, u"\r\x1b[K"_s);
        m_written = false;
    }

  private:
    void show(const QString& text) {
        print(m_err, u"\r\x1b[K"_s + text);
        m_written = true;
    }

    QIODevice& m_err;
    bool m_shown;
    bool m_written = false;
    int m_percent = -1;
};

// What an import says when another one or a window holds the data folder.
struct LockRefusals {
    QString heldByProgram;
    QString heldByImport;
};

// Takes the data folder for an import; the reason when it cannot, none when it holds it.
std::optional<QString> importLockRefusal(DataFolderLock& lock, const LockRefusals& refusals) {
    switch (lock.take(DataFolderLock::Role::Import)) {
    case DataFolderLock::Outcome::Taken:
        return std::nullopt;
    case DataFolderLock::Outcome::HeldByProgram:
        return refusals.heldByProgram;
    case DataFolderLock::Outcome::HeldByImport:
        return refusals.heldByImport;
    case DataFolderLock::Outcome::NoFolder:
        break;
    }
    return u"Der Datenordner lässt sich nicht sperren."_s;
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
    if (const auto refused = importLockRefusal(
            lock, {u"Kalvenor läuft gerade und verwaltet die Verträge. Beenden Sie das Programm "
                   "und importieren Sie dann, oder importieren Sie im Programm über Extras ▸ "
                   "CSV importieren..."_s,
                   u"Gerade läuft schon ein CSV-Import in die Verträge. Warten Sie, bis er "
                   "beendet ist, und importieren Sie dann."_s}))
        return fail(*refused);
    ProgramData program(env.paths);
    // The calendar file follows every change of the contracts, when the user keeps one.
    program.settings().read();
    program.extras().read();
    // The import holds the data folder: it records the history of what it appends.
    HistoryStore history(env.paths.historyStoreFile());
    ContractUseCases useCases(program, history, env.clock);
    QObject::connect(&useCases, &ContractUseCases::calendarNotWritten,
                     [&env](const FileResult& calendar) {
                         print(env.err, u"Kalvenor: Die Kalenderdatei wurde nicht aktualisiert. "
                                        "%1\n"_s.arg(calendar.error));
                     });
    useCases.keepCalendarFileUpdated();
    ContractBook& contracts = program.contracts();
    if (QFileInfo::exists(contracts.filePath())) {
        if (const ContractBook::LoadResult loaded = contracts.load(); !loaded.result)
            return fail(loaded.result.error);
    }
    // A history that cannot be written refuses the import before anything is written.
    if (!history.open())
        return fail(u"Verlauf ausgeschaltet – %1"_s.arg(history.problem()));
    // A save of the window program cut off before its history is completed first.
    if (const FileResult completed = useCases.completeInterruptedSave(); !completed)
        print(env.err, u"Kalvenor: %1\n"_s.arg(completed.error));
    TerminalProgress progress(env);
    const CsvExchange::Plan& plan =
        import.planAgainst(contracts.lines(), env.clock.today(), progress.checking());
    if (!plan.error.isEmpty())
        return fail(plan.error);
    progress.saving();
    const ContractUseCases::ImportResult imported = useCases.importPlanned(import, false);
    progress.clear();
    if (!imported.appended)
        return fail(imported.appended.error);
    if (!imported.recorded) {
        printLines(env, plan.summary());
        return fail(u"Die Verträge sind importiert, ihr Vertragsschluss aber nicht im "
                    "Verlauf gespeichert (%1): %2"_s.arg(imported.notRecorded.join(u", "_s),
                                                         imported.recorded.error));
    }
    if (!imported.completion) {
        printLines(env, plan.summary());
        return fail(u"Die Vertragsakten schon vorhandener Verträge wurden nicht ergänzt: %1"_s.arg(
            imported.completion.error));
    }
    return printLines(env, plan.summary() + imported.completionLines());
}

void printWaitingConflictCopies(const CommandLine::Environment& env) {
    for (const SyncConflictCopy::Waiting& copy : SyncConflictCopy::waitingIn(env.paths.dataDir))
        print(env.err, u"Kalvenor: %1\n"_s.arg(SyncConflictCopy::waitingNotice(copy)));
}

int notifyDesktop(const ReadData& data, const CommandLine::Request& request,
                  const CommandLine::Environment& env) {
    const Reminders::DueList due = data.useCases->dueContracts(request.days);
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

// The certain matches of a bank statement into the Vertragsakten, one summary line per finding.
// Like the CSV import, it holds the data folder: refused while a window runs.
int importStatement(const CommandLine::Request& request, const CommandLine::Environment& env) {
    const auto fail = [&env](const QString& message) {
        print(env.err, u"Kalvenor: %1\n"_s.arg(SingleLineCell(message)));
        return 1;
    };
    const QString& dataDir = env.paths.dataDir;
    if (!QFileInfo::exists(env.paths.contractFile()))
        return fail(u"Es gibt noch keine Verträge, denen Zahlungen zugeordnet werden könnten."_s);
    DataFolderLock lock(dataDir);
    if (const auto refused = importLockRefusal(
            lock, {u"Kalvenor läuft gerade und verwaltet die Verträge. Beenden Sie das Programm "
                   "und lesen Sie den Kontoauszug dann ein, oder im Programm über Extras ▸ "
                   "Kontoauszug einlesen..."_s,
                   u"Gerade läuft schon ein Import in die Verträge. Warten Sie, bis er beendet "
                   "ist."_s}))
        return fail(*refused);
    ProgramData program(env.paths);
    program.extras().read();
    const StatementFile::Result read = StatementFile::read(request.file, [&](const QString& key) {
        return StatementChoices::columns(program.extras(), key);
    });
    if (read.unassigned)
        return fail(u"Der Aufbau der CSV-Datei „%1“ ist unbekannt. Ordnen Sie ihre Spalten "
                    "einmal im Programm zu (Extras ▸ Kontoauszug einlesen...)."_s.arg(
                        QFileInfo(request.file).fileName()));
    if (!read.error.isEmpty())
        return fail(read.error); // nothing recorded
    ContractBook& contracts = program.contracts();
    if (const ContractBook::LoadResult loaded = contracts.load(); !loaded.result)
        return fail(loaded.result.error);
    HistoryStore history(env.paths.historyStoreFile());
    history.followBook(contracts);
    if (!history.open())
        return fail(u"Verlauf ausgeschaltet – %1"_s.arg(history.problem()));
    const QList<StatementImport::Known> known =
        StatementImport::knownContracts(contracts.lines(), history, env.clock.today());
    const StatementImport::Plan plan =
        StatementImport::plan(read.bookings, known, [&](const QString& payee) {
            return StatementChoices::isRejected(program.extras(), payee);
        });
    if (const FileResult recorded = StatementImport::record(plan.certain, known, history);
        !recorded)
        return fail(recorded.error);
    QStringList lines{u"Zahlungen eingetragen\t%1"_s.arg(plan.certain.size()),
                      u"Schon eingetragen\t%1"_s.arg(plan.alreadyRecorded)};
    for (const QString& line : StatementImport::summaryLines(plan, known)) {
        QStringList cells = line.split(u'\t');
        for (QString& cell : cells)
            cell = SingleLineCell(cell);
        lines.append(cells.join(u'\t'));
    }
    return printLines(env, lines);
}

// "Status<TAB>state", then the contract's events newest first: day, kind, details.
int printHistory(const ReadData& data, const CommandLine::Request& request,
                 const CommandLine::Environment& env) {
    const QList<qsizetype> found = contractsNamed(data.lines(), request.contract);
    if (found.isEmpty()) {
        print(env.err, u"Kalvenor: Kein Vertrag „%1“ gefunden.\n"_s.arg(request.contract));
        return 1;
    }
    if (found.size() > 1) {
        QStringList matches;
        for (qsizetype index : found) {
            const ContractRecord record = ContractRecord::fromLine(data.lines().line(index));
            matches.append(u"#%1 %2 (%3)"_s.arg(index + 1).arg(
                SingleLineCell(TrimText(record[ContractField::Company])),
                SingleLineCell(TrimText(record[ContractField::ContractNo]))));
        }
        print(env.err, u"Kalvenor: „%1“ passt auf mehrere Verträge: %2. Bitte mit „#Nummer“ "
                       "wählen.\n"_s.arg(request.contract, matches.join(u", "_s)));
        return 1;
    }
    const ContractIdentity identity = identityAt(data.lines(), found.first());
    QList<ContractEvent> events;
    QStringList unreadable;
    if (data.historyRead) {
        events = data.history->events(identity);
        unreadable = data.history->unreadableOf(identity);
    }
    // A line of the history this program cannot read counts for nothing; it is named.
    for (const QString& reason : std::as_const(unreadable))
        print(env.err,
              u"Kalvenor: Eine Zeile des Verlaufs zählt nicht, %1\n"_s.arg(SingleLineCell(reason)));
    // Days in the fixed form: what a script reads does not follow the desktop.
    QStringList lines{u"Status\t"_s +
                      ContractLife::stateOf(events, env.clock.today()).text(DateText::Form::Fixed)};
    for (const ContractEvent& event : std::as_const(events))
        lines.append(QStringList{DateText::text(event.day, DateText::Form::Fixed),
                                 SingleLineCell(event.kindName()),
                                 SingleLineCell(detailsText(event, DateText::Form::Fixed))}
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
    case Action::ImportStatement:
        return importStatement(request, env);
    }
    // A sync tool's copy of a data file waits to be merged in the window; the list and the
    // notification go on as they would without it.
    if (request.action == Action::Due || request.action == Action::Notify)
        printWaitingConflictCopies(env);
    const std::optional<ReadData> data = readData(env, request.action == Action::History);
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
            data->historyRead ? data->useCases->costFactsOfAll() : ContractLaw::FactsByKey();
        return printLines(env,
                          CostOverview::of(data->lines(), costs, env.clock.today()).reportLines());
    }
    if (request.action == Action::ExportCsv)
        return writeOut(*data, env, request.file, data->useCases->csvExport(), u"Die CSV-Datei"_s);
    return notifyDesktop(*data, request, env);
}

} // namespace CommandLine
