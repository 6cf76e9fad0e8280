#include "app/Program.h"
#include "app/RealSeams.h"
#include "common/AppPaths.h"
#include "common/CoreDumps.h"
#include "common/PeakMemory.h"
#include "platform/SingleInstance.h"
#include "program/CommandOptions.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <functional>

#include <QTranslator>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Work that nothing in the first frame needs runs once that frame is on the screen.
class AfterFirstFrame : public QObject {
  public:
    AfterFirstFrame(QWidget* window, std::function<void()> work)
        : m_window(window), m_work(std::move(work)) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Paint) {
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, qApp, m_work); // after the paint has been flushed
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* m_window;
    std::function<void()> m_work;
};

} // namespace

int main(int argc, char* argv[]) {
    // Before any secret is read: a crash must not write the passwords into a core file.
    disableCoreDumps();

    QApplication app(argc, argv);
    CommandLine::nameProgram();
    QApplication::setDesktopFileName(AppPaths::desktopId());
    QTranslator qtTexts;
    CommandLine::installGermanQtTexts(qtTexts);
    // `kalvenor` hands over only the window's arguments; anything else is a usage error here.
    const CommandLine::Parsed parsed = CommandLine::parse(QApplication::arguments());
    if (!parsed.request || (parsed.request->action != CommandLine::Action::Window &&
                            parsed.request->action != CommandLine::Action::ShowDue)) {
        CommandLine::printUsageError(parsed.request ? u"Diese Option gilt nur für kalvenor."_s
                                                    : parsed.error);
        return 1;
    }
    const bool showDue = parsed.request->action == CommandLine::Action::ShowDue;

    const AppPaths paths = AppPaths::standard();
    // The guard is a lock on the data folder: it has to exist first.
    ensureDataFolder(paths.dataDir);
    RealSeams seams;
    SingleInstance guard(paths.dataDir, SingleInstance::defaultSocketFolder());
    if (!guard.claimOrHandOver(seams.dialogs(), showDue ? SingleInstance::Message::ShowDue
                                                        : SingleInstance::Message::Activate))
        return 0;

    Program program(paths, seams.seams());
    // A restore starts the program anew: this process lets go of the guard first.
    program.setBeforeRestart([&guard] { guard.release(); });
    QObject::connect(&guard, &SingleInstance::activationRequested, &program.mainWindow(),
                     &MainWindow::bringToFront);
    // The due list is shown only once the password gate has been passed.
    bool started = false;
    bool dueRequested = showDue;
    QObject::connect(&guard, &SingleInstance::showDueRequested, &program.mainWindow(),
                     [&program, &started, &dueRequested] {
                         if (started)
                             program.mainWindow().showDueContracts();
                         else
                             dueRequested = true;
                     });
    QObject::connect(&program.mainWindow(), &MainWindow::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);

    // The start-up benchmark times the program from its spawn to the first frame that shows
    // the first record: with KALVENOR_QUIT_AFTER_FIRST_FRAME set, the program ends right after.
    const bool benchmark = qEnvironmentVariableIsSet("KALVENOR_QUIT_AFTER_FIRST_FRAME");
    const AfterFirstFrame afterFirstFrame(&program.mainWindow(), [benchmark] {
        if (benchmark) {
            printPeakMemory();
            QCoreApplication::quit();
            return;
        }
        QApplication::setWindowIcon(QIcon(u":/pictures/icon.png"_s));
    });

    switch (program.start()) {
    case MainWindow::StartResult::EndProgram:
        return 0;
    case MainWindow::StartResult::Failed:
        return 1;
    case MainWindow::StartResult::Continue:
        break;
    }
    started = true;
    if (dueRequested)
        program.mainWindow().showDueContracts();
    const int exitCode = QApplication::exec();
    return exitCode;
}
