#include "support/TempFolder.h"

#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The real program, started as a user would start it, over a home folder of its own.
class ProgramProcess : public ::testing::Test {
  protected:
    ProgramProcess() {
        QProcessEnvironment env = programEnvironment(home);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
        environment = env;
    }
    ~ProgramProcess() override {
        for (QProcess* p : {&first, &second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    void launch(QProcess& process) {
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(KALVENOR_EXECUTABLE), {});
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    TempFolder home;
    QProcessEnvironment environment;
    QProcess first;
    QProcess second;
};

TEST_F(ProgramProcess, SecondStartHandsOverToTheFirstAndEndsWithCodeZero) {
    launch(first);
    ASSERT_TRUE(waitForProgramWindow(home));

    launch(second);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(ProgramProcess, StartsAgainAfterTheFirstInstanceDied) {
    launch(first);
    ASSERT_TRUE(waitForProgramWindow(home));
    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));

    launch(second);
    EXPECT_FALSE(second.waitForFinished(3000)); // still running: it took over
    EXPECT_EQ(second.state(), QProcess::Running);
}

// Cron jobs, `su` sessions and hand-written environments have no XDG_RUNTIME_DIR and may spell
// the data folder otherwise: the data still has one owner.
TEST_F(ProgramProcess, TheGuardHoldsWhateverTheEnvironment) {
    launch(first);
    ASSERT_TRUE(waitForProgramWindow(home));
    ASSERT_TRUE(QFile::link(home.path(u"share"_s), home.path(u"verweis"_s)));
    const QString csv = home.writeFile(u"neu.csv"_s, "Firma\nNeu GmbH\n");

    for (const QString& dataHome : {home.path(u"share/"_s), home.path(u"verweis"_s)}) {
        QProcessEnvironment env = environment;
        env.remove(u"XDG_RUNTIME_DIR"_s);
        env.insert(u"XDG_DATA_HOME"_s, dataHome);
        QProcess import;
        import.setProcessEnvironment(env);
        import.start(QString::fromUtf8(KALVENOR_EXECUTABLE), {u"--import-csv"_s, csv});
        ASSERT_TRUE(import.waitForFinished(30000));
        EXPECT_EQ(import.exitCode(), 1) << dataHome.toStdString();
        EXPECT_TRUE(
            QString::fromUtf8(import.readAllStandardError()).contains(u"Kalvenor läuft gerade"_s));

        second.setProcessEnvironment(env);
        second.start(QString::fromUtf8(KALVENOR_EXECUTABLE), {});
        ASSERT_TRUE(second.waitForFinished(20000)) << "a second window on the same data";
        EXPECT_EQ(second.exitCode(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(home.path(u"share/kalvenordata/kalvenor.csv"_s)));
    EXPECT_EQ(first.state(), QProcess::Running);
}

// The first frame needs neither libical nor libzip: the modules that bring them are loaded when a
// calendar or an archive is first written; the single-instance socket needs no Qt Network. The
// dynamic loader says which libraries it maps.
TEST_F(ProgramProcess, TheFirstFrameLoadsNoCalendarOrArchiveLibrary) {
    ASSERT_TRUE(QDir().mkpath(home.path(u"share/kalvenordata"_s)));
    home.writeFile(u"share/kalvenordata/kalvenor.csv"_s,
                   "Strom GmbH;Weg 1;k@example.de;01.01.2020;31.12.2030;Strom;DE;www.example.de;"
                   "12345;Stadt;0123;;90;480,00;K-1;30.09.2030;;Zusatzinfo\r\n");
    const auto mapped = [&](const QStringList& arguments) {
        QProcessEnvironment env = environment;
        env.insert(u"LD_DEBUG"_s, u"files"_s);
        env.insert(u"KALVENOR_QUIT_AFTER_FIRST_FRAME"_s, u"1"_s);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QString::fromUtf8(KALVENOR_EXECUTABLE), arguments);
        EXPECT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 0);
        return QString::fromUtf8(program.readAllStandardError());
    };
    const QString window = mapped({});
    ASSERT_TRUE(window.contains(u"file=libQt6Widgets.so"_s)) << "LD_DEBUG says nothing here";
    for (const QString& library : {u"libical"_s, u"libzip"_s, u"libkalvenor-calendar"_s,
                                   u"libkalvenor-archive"_s, u"libQt6Network"_s})
        EXPECT_FALSE(window.contains(library)) << library.toStdString();

    const QString calendar = mapped({u"--export-ics"_s, u"-"_s});
    EXPECT_TRUE(calendar.contains(u"file=libical.so"_s));
    EXPECT_TRUE(calendar.contains(u"file=libkalvenor-calendar.so"_s) ||
                calendar.contains(u"/libkalvenor-calendar.so"_s));
}

} // namespace
