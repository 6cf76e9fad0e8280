// The real program on a real X server, seen as a user sees it: window captions as the window
// manager gets them, message boxes answered with the keyboard, the exit code of the process.

#include "common/DataFolderLock.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"

#include "TestPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class ProgramOnXServer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.start()) << "Xvfb could not be started";
        ASSERT_FALSE(QStandardPaths::findExecutable(u"xdotool"_s).isEmpty());
        QDir().mkpath(dataDir());
        // The test's own data and runtime folders: no program of an earlier test owns them, so
        // a start cannot hand over to one and end without its window.
        ASSERT_FALSE(QFileInfo::exists(
            DataFolderLock::socketName(dataDir(), DataFolderLock::handOverFolder())));
        program.setProcessEnvironment(environment());
    }
    void TearDown() override {
        for (QProcess* started : {&program, &second}) {
            if (started->state() != QProcess::NotRunning) {
                started->kill();
                started->waitForFinished(5000);
            }
        }
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = programEnvironment(home);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"DISPLAY"_s, QString::fromLatin1(xvfb.display()));
        return env;
    }
    QString dataDir() const { return home.path(u"share/kalvenordata/"_s); }

    QString xdotool(const QStringList& arguments, bool withErrors = false) {
        QProcess tool;
        if (withErrors)
            tool.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, QString::fromLatin1(xvfb.display()));
        tool.setProcessEnvironment(env);
        tool.start(u"xdotool"_s, arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    // The id of a shown window whose caption (_NET_WM_NAME, what the window manager shows) is
    // exactly `title`; none when it did not come in time, or at once when `of` has ended, which
    // `whyNone` then says. `seen` collects the captions found.
    struct Shown {
        QString id;
        QString whyNone;
    };
    Shown waitForWindow(const QString& title, QStringList* seen = nullptr) {
        return waitForWindowOf(program, title, seen);
    }
    Shown waitForWindowOf(QProcess& of, const QString& title, QStringList* seen = nullptr) {
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            const QString ids = xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                         u"^"_s + QRegularExpression::escape(title)});
            for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
                const QString name = xdotool({u"getwindowname"_s, id});
                if (name == title)
                    return {id, {}};
                if (seen && !seen->contains(name))
                    seen->append(name);
            }
            // Waiting on the process (not sleeping) notices at once when it has ended.
            if (of.state() == QProcess::NotRunning || of.waitForFinished(100)) {
                return {
                    {},
                    u"the program ended by itself with exit code %1%2 before a window \"%3\" "
                    "came"_s.arg(of.exitCode())
                        .arg(of.exitStatus() == QProcess::CrashExit ? u" (crashed)"_s : QString())
                        .arg(title)};
            }
        }
        return {{}, u"no window \"%1\" came within 15 s"_s.arg(title)};
    }
    // What the program was doing when its window did not come: whether it still runs, where its
    // threads wait and which windows the server has — printed with the failure.
    std::string stateOfProgram() {
        QString text =
            u"program state %1, exit code %2\n"_s.arg(int(program.state())).arg(program.exitCode());
        text += u"stderr: "_s + QString::fromLocal8Bit(program.readAllStandardError()) + u'\n';
        if (program.state() == QProcess::Running) {
            QProcess gdb;
            gdb.setProcessChannelMode(QProcess::MergedChannels);
            gdb.start(u"gdb"_s, {u"-p"_s, QString::number(program.processId()), u"-batch"_s,
                                 u"-ex"_s, u"thread apply all bt 12"_s});
            gdb.waitForFinished(30000);
            text += QString::fromLocal8Bit(gdb.readAllStandardOutput()).right(6000);
        }
        text += u"\nwindows: "_s + xdotool({u"search"_s, u"--name"_s, u"."_s}, true);
        text += u"\nX server running: "_s + (xvfb.isRunning() ? u"yes"_s : u"no"_s);
        return text.toStdString();
    }
    bool isShown(const QString& window, const QString& title) {
        return xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                        u"^"_s + QRegularExpression::escape(title)})
            .split(u'\n', Qt::SkipEmptyParts)
            .contains(window);
    }
    // Presses Return in the box until it has gone: a key sent before the box has the focus (on a
    // busy machine it may take a while) is lost, so the test waits for the box's state, not for
    // a time. False when the box is still there at the deadline.
    bool pressReturnIn(const QString& window, const QString& title) {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            xdotool({u"windowfocus"_s, u"--sync"_s, window});
            xdotool({u"key"_s, u"--window"_s, window, u"Return"_s});
            const QDeadlineTimer gone(1000);
            while (!gone.hasExpired()) {
                if (!isShown(window, title))
                    return true;
                QThread::msleep(50);
            }
        }
        return false;
    }

    XvfbServer xvfb;
    TempFolder home;
    QProcess program;
    QProcess second; // a later start over the same folders
};

// A settings file that is a FIFO: no hang in open(), the error under its own caption "Fehler"
// (no " — Kalvenor" behind it), and after OK the program ends with code 1 without its window.
TEST_F(ProgramOnXServer, FifoAsSettingsFileIsReportedAndEndsTheStartWithCodeOne) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(dataDir() + u"ini.dat"_s).constData(), 0600), 0);
    program.start(QString::fromUtf8(KALVENOR_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QStringList seen;
    const Shown shown = waitForWindow(u"Fehler"_s, &seen);
    const QString& box = shown.id;
    ASSERT_FALSE(box.isEmpty()) << shown.whyNone.toStdString()
                                << "; captions seen: " << seen.join(u" | "_s).toStdString() << "\n"
                                << stateOfProgram();

    // Core files are off for the process that has read the settings.
    QFile limits(u"/proc/%1/limits"_s.arg(program.processId()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QString coreLine = QString::fromLatin1(limits.readAll())
                                 .split(u'\n')
                                 .filter(u"Max core file size"_s)
                                 .value(0)
                                 .simplified();
    EXPECT_TRUE(coreLine.startsWith(u"Max core file size 0 0"_s)) << coreLine.toStdString();

    ASSERT_TRUE(pressReturnIn(box, u"Fehler"_s));
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(QFileInfo(dataDir() + u"ini.dat"_s).exists()) << "the FIFO stays as it was";
}

// A contract file that links to /dev/zero is refused with its name, and the program goes on
// with its main window instead of reading until the memory is gone.
TEST_F(ProgramOnXServer, ContractFileLinkedToDevZeroIsRefusedAndTheWindowComes) {
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, dataDir() + u"kalvenor.csv"_s));
    program.start(QString::fromUtf8(KALVENOR_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const Shown box = waitForWindow(u"Fehler"_s);
    ASSERT_FALSE(box.id.isEmpty()) << box.whyNone.toStdString() << "\n" << stateOfProgram();
    ASSERT_TRUE(pressReturnIn(box.id, u"Fehler"_s));
    const Shown main = waitForWindow(u"Kalvenor"_s);
    EXPECT_FALSE(main.id.isEmpty()) << main.whyNone.toStdString() << "\n" << stateOfProgram();
    EXPECT_EQ(program.state(), QProcess::Running);
}

// A second start over the same folders hands over to the running window and ends: the wait for
// its own window ends with it and says so, instead of waiting in vain.
TEST_F(ProgramOnXServer, TheWaitForAWindowEndsWhenTheProgramHandedOverAndSaysSo) {
    program.start(QString::fromUtf8(KALVENOR_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const Shown first = waitForWindow(u"Kalvenor"_s);
    ASSERT_FALSE(first.id.isEmpty()) << first.whyNone.toStdString() << "\n" << stateOfProgram();
    ASSERT_TRUE(waitForProgramWindow(home));

    second.setProcessEnvironment(environment());
    second.start(QString::fromUtf8(KALVENOR_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForStarted(10000));
    const Shown none = waitForWindowOf(second, u"Kalvenor – zweites Fenster"_s);
    EXPECT_TRUE(none.id.isEmpty());
    EXPECT_EQ(none.whyNone, u"the program ended by itself with exit code 0 before a window "
                            "\"Kalvenor – zweites Fenster\" came"_s);
    EXPECT_EQ(program.state(), QProcess::Running) << "the first window stays";
}

} // namespace
