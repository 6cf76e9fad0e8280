// `kalvenor-cli`: the command-line options, which `kalvenor` hands over to it. It links no
// window library and touches no display.

#include "commandline/CommandLine.h"
#include "common/Clock.h"
#include "common/CoreDumps.h"
#include "common/ProgramFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int runWithoutWindow(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    CommandLine::nameProgram();
    QTranslator qtTexts;
    CommandLine::installGermanQtTexts(qtTexts);
    const CommandLine::Parsed parsed = CommandLine::parse(QCoreApplication::arguments());
    if (!parsed.request) {
        CommandLine::printUsageError(parsed.error);
        return 1;
    }
    if (parsed.request->action == CommandLine::Action::Window ||
        parsed.request->action == CommandLine::Action::ShowDue) {
        CommandLine::printUsageError(u"Das Programmfenster öffnet der Befehl kalvenor."_s);
        return 1;
    }
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    const SystemClock clock;
    DetachedProgramStarter programs;
    CommandLine::Environment environment{AppPaths::standard(),
                                         clock,
                                         out,
                                         err,
                                         QFile::decodeName(ProgramFiles::command().c_str()),
                                         programs};
    environment.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    return CommandLine::run(*parsed.request, environment);
}

} // namespace

int main(int argc, char* argv[]) {
    // Before any secret is read: a crash must not write the passwords into a core file.
    disableCoreDumps();
    return runWithoutWindow(argc, argv);
}
