#pragma once

#include "common/AppPaths.h"
#include "common/ProgramStarter.h"
#include "program/CommandOptions.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <optional>

class Clock;
class QIODevice;

// The program's command line. Every option but --show-due runs without a window: it reads the
// data folder as it is on disk and prints nothing from the settings or the web logins. Only
// --import-csv writes the contract file, holding the program's single-instance lock meanwhile;
// every other option neither creates the data folder nor changes a file in it.
namespace CommandLine {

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
    // `err` is a terminal: a long import shows how far it got there.
    bool errIsTerminal = false;
};

// Runs a window-less action; returns the exit code: 0 done, 1 a usage error or data that cannot
// be read or written, 2 no notification server.
int run(const Request& request, const Environment& environment);

} // namespace CommandLine
