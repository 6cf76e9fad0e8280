#include "app/AppPaths.h"
#include "app/TFormLizenz.h"
#include "app/WindowSet.h"
#include "backup/TFormRestInf.h"
#include "common/Clock.h"
#include "info/HelpWindow.h"
#include "platform/QtDesktop.h"
#include "platform/QtDialogs.h"
#include "platform/SingleInstance.h"
#include "platform/SyntheticInput.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"kalvenor"_s);
    QApplication::setApplicationDisplayName(u"Kalvenor"_s);
    QApplication::setApplicationVersion(QStringLiteral(KALVENOR_VERSION));
    QApplication::setDesktopFileName(u"de.kalvenor.Kalvenor"_s);

    // The program speaks German whatever the desktop's language: Qt's own buttons too.
    QTranslator qtTexts;
    if (qtTexts.load(u"qtbase_de"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    SingleInstance guard(SingleInstance::defaultKey());
    if (!guard.claim()) {
        guard.activateRunning();
        return 0;
    }

    QtDialogs dialogs;
    QtDesktop desktop;
    SystemClock clock;
    HelpWindow help;
    const std::unique_ptr<SyntheticInput> input = createSyntheticInput();
    const Seams seams{dialogs, desktop, clock, help, *input};

    const AppPaths paths = AppPaths::standard();
    TFormLizenz mainWindow(paths, seams);
    QApplication::setWindowIcon(QIcon(u":/pictures/icon.png"_s));
    WindowSet windows(&mainWindow, seams, paths);
    mainWindow.setWindows(&windows);
    // A restore starts the program anew: this process lets go of the guard first.
    windows.restInf->setBeforeRestart([&guard] { guard.release(); });
    QObject::connect(&guard, &SingleInstance::activationRequested, &mainWindow,
                     &TFormLizenz::bringToFront);
    QObject::connect(&mainWindow, &TFormLizenz::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);

    if (mainWindow.runStartSequence() == TFormLizenz::StartResult::EndProgram)
        return 0;
    mainWindow.show();
    const int exitCode = QApplication::exec();
    help.setParent(nullptr); // it may have been lent to a dialog that goes with the main window
    return exitCode;
}
