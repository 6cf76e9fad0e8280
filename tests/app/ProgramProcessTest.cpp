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
    // The guard's socket in XDG_RUNTIME_DIR: the first instance has claimed its place.
    bool waitForGuard() {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            const QStringList guard =
                QDir(home.path()).entryList({u"kalvenor-*"_s}, QDir::Files | QDir::System);
            if (!guard.filter(u".lock"_s).isEmpty() && guard.size() == 2)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    TempFolder home;
    QProcessEnvironment environment;
    QProcess first;
    QProcess second;
};

TEST_F(ProgramProcess, SecondStartHandsOverToTheFirstAndEndsWithCodeZero) {
    launch(first);
    ASSERT_TRUE(waitForGuard());

    launch(second);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(ProgramProcess, StartsAgainAfterTheFirstInstanceDied) {
    launch(first);
    ASSERT_TRUE(waitForGuard());
    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));

    launch(second);
    EXPECT_FALSE(second.waitForFinished(3000)); // still running: it took over
    EXPECT_EQ(second.state(), QProcess::Running);
}

} // namespace
