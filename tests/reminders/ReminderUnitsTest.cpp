#include "reminders/DailyTimer.h"
#include "reminders/LoginAutostart.h"
#include "support/TempFolder.h"

#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ToolRun {
    int code = -1;
    QString output;
};

ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// An install path with the characters both formats reserve: '%' (field codes, specifiers), '$'
// (variables) and a blank. The program there writes its arguments into a file.
class ProgramInAnOddPlace : public ::testing::Test {
  protected:
    ProgramInAnOddPlace() {
        const QString folder = temp.path(u"Pro%gramme $HOME \"x\"/bin"_s);
        EXPECT_TRUE(QDir().mkpath(folder));
        program = folder + u"/kalvenor"_s;
        writeWholeFile(program, "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/gestartet\"\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        marker = folder + u"/gestartet"_s;
    }
    TempFolder temp;
    QString program;
    QString marker;
};

// systemd reads the service's command as the program's real path: verify resolves it and finds
// the program executable (a '%' left single would be a specifier and name another file).
TEST_F(ProgramInAnOddPlace, TheUserUnitsNameTheProgramAsSystemdReadsIt) {
    const QString units = temp.path(u"units"_s);
    ASSERT_TRUE(QDir().mkpath(units));
    const QString service = units + u'/' + DailyTimer::kService;
    const QString timer = units + u'/' + DailyTimer::kUnit;
    writeWholeFile(service, DailyTimer::serviceText(program));
    writeWholeFile(timer, DailyTimer::timerText());
    const QString runtime = temp.path(u"laufzeit"_s);
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    const ToolRun verify =
        runTool(u"systemd-analyze"_s, {u"verify"_s, u"--user"_s, service, timer}, env);
    EXPECT_EQ(verify.code, 0) << verify.output.toStdString();
    EXPECT_TRUE(verify.output.trimmed().isEmpty()) << verify.output.toStdString();
}

// The packaged timer and the one written for a per-user install are the same unit.
TEST(DailyTimerUnits, ThePackagedTimerIsTheOneWrittenForTheUser) {
    EXPECT_EQ(
        readWholeFile(QStringLiteral(KALVENOR_SOURCE_DIR "/packaging/kalvenor-erinnerung.timer")),
        DailyTimer::timerText());
}

// The autostart entry is valid and the desktop's launcher really starts the program from it.
TEST_F(ProgramInAnOddPlace, TheAutostartEntryStartsTheProgram) {
    const LoginAutostart autostart(temp.path(u"autostart"_s), program);
    ASSERT_TRUE(autostart.setOn(true).ok);
    const ToolRun validate = runTool(u"desktop-file-validate"_s, {autostart.filePath()});
    EXPECT_EQ(validate.code, 0) << validate.output.toStdString();
    EXPECT_TRUE(validate.output.trimmed().isEmpty()) << validate.output.toStdString();

    const ToolRun launch = runTool(u"gio"_s, {u"launch"_s, autostart.filePath()});
    EXPECT_EQ(launch.code, 0) << launch.output.toStdString();
    // The started program makes the file and then writes its line: wait for the whole line.
    const QDeadlineTimer deadline(20000);
    const auto wholeLine = [this] {
        return QFileInfo::exists(marker) && readWholeFile(marker).endsWith('\n');
    };
    while (!wholeLine() && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(marker)) << readWholeFile(autostart.filePath()).toStdString();
    EXPECT_EQ(readWholeFile(marker), "--notify\n");
}

} // namespace
