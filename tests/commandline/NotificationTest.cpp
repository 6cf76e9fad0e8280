#include "commandline/CommandLine.h"
#include "common/Clock.h"
#include "support/NotificationServer.h"
#include "support/RecordingStarter.h"
#include "support/TempFolder.h"

#include "TestPaths.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two contracts due within the lead time, one of them with markup characters in its name.
const QByteArray kDueContracts = "Stadtwerke;;a@b.de;;%1;Strom;;;;;;;;;A-1;31.12.2030;;\r\n"
                                 "Gas & <Co>;;g@b.de;;%2;Gas;;;;;;;;;G-2;31.12.2030;;\r\n";

// `kalvenor --notify` against a real notification server on a private session bus. Answering
// "Anzeigen" starts `kalvenor --show-due`, which, started offscreen with the benchmark switch,
// writes its peak memory to the shared output once its window is up and ends.
class Notification : public ::testing::Test {
  protected:
    void SetUp() override {
        const QDate today = QDate::currentDate();
        QDir().mkpath(home.path(u"share/kalvenordata"_s));
        writeWholeFile(home.path(u"share/kalvenordata/kalvenor.csv"_s),
                       QString::fromUtf8(kDueContracts)
                           .arg(today.addDays(3).toString(u"dd.MM.yyyy"_s),
                                today.addDays(9).toString(u"dd.MM.yyyy"_s))
                           .toUtf8());
    }

    void startNotify(const QStringList& extra = {}) {
        QProcessEnvironment env = programEnvironment(home);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, server.busAddress());
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"KALVENOR_QUIT_AFTER_FIRST_FRAME"_s, u"1"_s);
        env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        notify.setProcessEnvironment(env);
        notify.setStandardOutputFile(home.path(u"out.txt"_s));
        notify.setStandardErrorFile(home.path(u"err.txt"_s));
        notify.start(QString::fromUtf8(KALVENOR_EXECUTABLE), QStringList{u"--notify"_s} + extra);
        ASSERT_TRUE(notify.waitForStarted(10000));
    }
    bool waitForShown() {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (server.shownCount() == 1)
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    int notifyExitCode() {
        EXPECT_TRUE(notify.waitForFinished(20000));
        return notify.exitStatus() == QProcess::NormalExit ? notify.exitCode() : -1;
    }
    QByteArray output() const { return readWholeFile(home.path(u"out.txt"_s)); }
    QByteArray errors() const { return readWholeFile(home.path(u"err.txt"_s)); }
    // The due list started from the notification has shown its window.
    bool dueListStarted() const {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            if (output().contains("peak-kB"))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    ~Notification() override {
        if (notify.state() != QProcess::NotRunning) {
            notify.kill();
            notify.waitForFinished(5000);
        }
    }

    TempFolder home;
    TempFolder serverFolder;
    NotificationServer server;
    QProcess notify;
};

// The same in this process, on a fixed day, with the programs it would start recorded: the
// user's answer through the real server decides what is started.
class NotificationInProcess : public ::testing::Test {
  protected:
    NotificationInProcess() {
        paths = AppPaths::inDataDir(folder.path(u"kalvenordata"_s) + u'/');
        QDir().mkpath(paths.dataDir);
        writeWholeFile(
            paths.contractFile(),
            QString::fromUtf8(kDueContracts).arg(u"18.12.2026"_s, u"24.12.2026"_s).toUtf8());
    }
    // Runs --notify; `answer` acts as the user once the notification is on the screen.
    int notify(const std::function<void()>& answer) {
        const QDBusConnection bus = QDBusConnection::connectToBus(
            server.busAddress(), u"kalvenor-test-%1"_s.arg(++connections));
        EXPECT_TRUE(bus.isConnected());
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (server.shownCount() == 1) {
                poll.stop();
                answer();
            }
        });
        poll.start(50);
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const CommandLine::Parsed parsed = CommandLine::parse({u"kalvenor"_s, u"--notify"_s});
        const int code = CommandLine::run(
            *parsed.request, {paths, clock, out, err, u"/opt/kalvenor/kalvenor"_s, programs, bus});
        errors = QString::fromUtf8(err.data());
        return code;
    }

    TempFolder folder;
    TempFolder serverFolder;
    NotificationServer server;
    AppPaths paths;
    FixedClock clock{QDate(2026, 12, 15)};
    RecordingStarter programs;
    QString errors;
    static inline int connections = 0;
};

TEST_F(NotificationInProcess, DefaultActionStartsTheDueListAndEndsTheWait) {
    ASSERT_TRUE(server.start(serverFolder.path()));
    const int code = notify([this] { server.dunstctl({u"action"_s, u"0"_s}); });
    EXPECT_EQ(code, 0) << errors.toStdString();
    EXPECT_EQ(programs.started,
              QList<RecordingStarter::Started>({{u"/opt/kalvenor/kalvenor"_s, {u"--show-due"_s}}}));
}

TEST_F(NotificationInProcess, ClosingStartsNothing) {
    ASSERT_TRUE(server.start(serverFolder.path()));
    const int code = notify([this] { server.dunstctl({u"close"_s}); });
    EXPECT_EQ(code, 0) << errors.toStdString();
    EXPECT_TRUE(programs.started.isEmpty());
    const QString history = QString::fromUtf8(server.dunstctl({u"history"_s}).out);
    EXPECT_TRUE(history.contains(u"18.12.2026  Strom – Stadtwerke"_s)) << history.toStdString();
}

// The real program, end to end: it reads the real clock, so its contracts are due from today.

TEST_F(Notification, ActionIsOfferedAsAnzeigenWithTheCountInTheTitle) {
    ASSERT_TRUE(server.start(serverFolder.path()));
    startNotify();
    ASSERT_TRUE(waitForShown()) << errors().toStdString();
    EXPECT_EQ(server.dunstctl({u"context"_s}).exitCode, 0);
    EXPECT_EQ(notifyExitCode(), 0);
    EXPECT_TRUE(
        server.offeredMenu().startsWith(u"#Anzeigen (Kalvenor: 2 Verträge sind zu kündigen)"_s))
        << server.offeredMenu().toStdString();
    EXPECT_TRUE(dueListStarted());
}

TEST_F(Notification, ClosingEndsTheWaitAndTheBodyNamesEachContractEscaped) {
    ASSERT_TRUE(server.start(serverFolder.path()));
    startNotify();
    ASSERT_TRUE(waitForShown()) << errors().toStdString();
    EXPECT_EQ(server.dunstctl({u"close"_s}).exitCode, 0);
    EXPECT_EQ(notifyExitCode(), 0);
    const QString history = QString::fromUtf8(server.dunstctl({u"history"_s}).out);
    EXPECT_TRUE(history.contains(u"Stadtwerke"_s)) << history.toStdString();
    EXPECT_TRUE(history.contains(u"Gas – Gas &amp; &lt;Co&gt;"_s)) << history.toStdString();
    EXPECT_FALSE(output().contains("peak-kB"));
}

TEST_F(Notification, NothingDueMakesNoBusCall) {
    // A bus without a notification server: a call would fail with code 2.
    ASSERT_TRUE(server.start(serverFolder.path(), false));
    startNotify({u"--days"_s, u"1"_s});
    EXPECT_EQ(notifyExitCode(), 0) << errors().toStdString();
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(Notification, NoServerEndsWithCodeTwoAndSaysWhy) {
    ASSERT_TRUE(server.start(serverFolder.path(), false));
    startNotify();
    EXPECT_EQ(notifyExitCode(), 2);
    EXPECT_TRUE(errors().startsWith("Kalvenor: Die Benachrichtigung konnte nicht angezeigt werden"))
        << errors().toStdString();
}

} // namespace
