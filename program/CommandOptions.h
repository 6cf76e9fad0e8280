#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QTranslator;

// The options of both programs, `kalvenor` and `kalvenor-cli`: which action a command line asks
// for, its help text, and what each program's main() does first.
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
    ImportCsv,
    ImportStatement,
    History
};

struct Request {
    Action action = Action::Window;
    std::optional<int> days; // --days N, with --due and --notify
    // --export-ics, --export-csv, --import-csv, --import-statement FILE; "-" is standard output
    QString file;
    QString contract; // --history: a contract number, a company or "#12" (the twelfth record)
};

struct Parsed {
    std::optional<Request> request; // none: a usage error
    QString error;                  // German, for standard error
};
Parsed parse(const QStringList& arguments);
QString helpText();

// For both programs' main(): the program's name and version, Qt's own texts in German
// (buttons, the parser's messages) whatever the desktop's language, and a usage error on stderr.
void nameProgram();
void installGermanQtTexts(QTranslator& texts);
void printUsageError(const QString& error);

} // namespace CommandLine
