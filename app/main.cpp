#include "common/AppPaths.h"
#include "app/Program.h"
#include "common/Clock.h"
#include "common/CoreDumps.h"
#include "info/HelpWindow.h"
#include "platform/QtDesktop.h"
#include "platform/QtDialogs.h"
#include "platform/SingleInstance.h"
#include "platform/SyntheticInput.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// The process's peak resident memory (VmHWM, kept per process image, unlike the rusage of a
// child), for the benchmark that reads it.
void printPeakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            std::printf("peak-kB %s\n", line.mid(6).trimmed().split(' ').first().constData());
    }
    std::fflush(stdout);
}

// The start-up benchmark times the program from its spawn to the first frame that shows the
// first record: with KALVENOR_QUIT_AFTER_FIRST_FRAME set, the program ends right after it.
class QuitAfterFirstFrame : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            QTimer::singleShot(0, qApp, [] { // after the flush
                printPeakMemory();
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    // Before any secret is read: a crash must not write the passwords into a core file.
    disableCoreDumps();

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"kalvenor"_s);
    // No application display name: Qt would add it to every window caption ("Datum — Kalvenor").
    QApplication::setApplicationVersion(QStringLiteral(KALVENOR_VERSION));
    QApplication::setDesktopFileName(u"de.kalvenor.Kalvenor"_s);

    // The program speaks German whatever the desktop's language: Qt's own buttons too.
    QTranslator qtTexts;
    if (qtTexts.load(u"qtbase_de"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    const AppPaths paths = AppPaths::standard();
    // The guard may live in the data folder: it has to exist first.
    ensureDataFolder(paths.dataDir);
    SingleInstance guard(SingleInstance::defaultKey(), SingleInstance::guardFolder(paths.dataDir));
    if (!guard.claim()) {
        guard.activateRunning();
        return 0;
    }

    QtDialogs dialogs;
    QtDesktop desktop;
    SystemClock clock;
    HelpWindow help;
    const std::unique_ptr<SyntheticInput> input = createSyntheticInput();
    Program program(paths, {dialogs, desktop, clock, help, *input});
    QApplication::setWindowIcon(QIcon(u":/pictures/icon.png"_s));
    // A restore starts the program anew: this process lets go of the guard first.
    program.setBeforeRestart([&guard] { guard.release(); });
    QObject::connect(&guard, &SingleInstance::activationRequested, &program.mainWindow(),
                     &MainWindow::bringToFront);
    QObject::connect(&program.mainWindow(), &MainWindow::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);

    QuitAfterFirstFrame quitAfterFirstFrame;
    if (qEnvironmentVariableIsSet("KALVENOR_QUIT_AFTER_FIRST_FRAME"))
        program.mainWindow().installEventFilter(&quitAfterFirstFrame);

    switch (program.start()) {
    case MainWindow::StartResult::EndProgram:
        return 0;
    case MainWindow::StartResult::Failed:
        return 1;
    case MainWindow::StartResult::Continue:
        break;
    }
    const int exitCode = QApplication::exec();
    help.setParent(nullptr); // it may have been lent to a dialog that goes with the main window
    return exitCode;
}
