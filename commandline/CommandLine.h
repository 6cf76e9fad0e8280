#pragma once

#include "common/AppPaths.h"
#include "common/ProgramStarter.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <optional>

class Clock;
class QIODevice;
class QTranslator;

// The program's command line. Every option but --show-due runs without a window: it reads the
// data folder as it is on disk and prints nothing from the settings or the web logins. Only
// --import-csv writes the contract file, holding the program's single-instance lock meanwhile;
// every other option neither creates the data folder nor changes a file in it.
namespace CommandLine {

enum class Action {
    Window,
    ShowDue,
    Help,
    Version,
    Due,
    ExportIcs,
    Notify,
    Costs,
    ExportCsv,
    ImportCsv
};

struct Request {
    Action action = Action::Window;
    std::optional<int> days; // --days N, with --due and --notify
    QString file; // --export-ics, --export-csv, --import-csv FILE; "-" is standard output
};

struct Parsed {
    std::optional<Request> request; // none: a usage error
    QString error;                  // German, for standard error
};
Parsed parse(const QStringList& arguments);
QString helpText();

// What the window-less options need from outside: where the data is, today, where to print, and
// how the program shows the due contracts when the user answers a notification.
struct Environment {
    AppPaths paths;
    const Clock& clock;
    QIODevice& out;
    QIODevice& err;
    QString programFile; // this program, started again with --show-due
    ProgramStarter& programs;
    // Where desktop notifications go: the session bus unless a test gives its own.
    std::optional<QDBusConnection> bus = std::nullopt;
};

// Runs a window-less action; returns the exit code: 0 done, 1 a usage error or data that cannot
// be read or written, 2 no notification server.
int run(const Request& request, const Environment& environment);

// For both programs' main(): the program's name and version, Qt's own texts in German
// (buttons, the parser's messages) whatever the desktop's language, and a usage error on stderr.
void nameProgram();
void installGermanQtTexts(QTranslator& texts);
void printUsageError(const QString& error);

} // namespace CommandLine
