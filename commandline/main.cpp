// `kalvenor`: runs the command-line options without touching a display, and hands every start
// of the windows to the window program, so that a window-less run loads no window library.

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
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    const SystemClock clock;
    return CommandLine::run(*parsed.request, {AppPaths::standard(), clock, out, err,
                                              QCoreApplication::applicationFilePath()});
}

// Becomes the window program with the same arguments (same process, same id for the desktop).
int startWindows(char* argv[]) {
    const QByteArray window = QFile::encodeName(ProgramFiles::windowProgram());
    if (!window.isEmpty())
        execv(window.constData(), argv);
    std::fprintf(stderr, "kalvenor: Das Programmfenster kann nicht gestartet werden (%s).\n",
                 window.isEmpty() ? "kalvenor-window nicht gefunden" : window.constData());
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    // Before any secret is read: a crash must not write the passwords into a core file.
    disableCoreDumps();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (CommandLine::opensWindow(arguments))
        return startWindows(argv);
    return runWithoutWindow(argc, argv);
}
