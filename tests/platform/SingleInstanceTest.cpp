#include "platform/SingleInstance.h"

#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A short folder holds a socket file; one deeper than a socket path allows goes abstract.
class GuardFolders : public ::testing::TestWithParam<int> {};

TEST_P(GuardFolders, SecondClaimFailsAndActivatesTheFirst) {
    TempFolder temp;
    const QString folder = temp.path(QString(GetParam(), u'd'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString data = temp.path(u"daten"_s);
    ASSERT_TRUE(QDir().mkpath(data));
    SingleInstance first(data, folder);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    // A socket file can be reached by its owner only.
    const QString socket = SingleInstance::socketName(data, folder);
    if (socket.contains(u'/')) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(socket).constData(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 077, 0u);
    }

    // The same folder spelled with a trailing slash is the same data.
    SingleInstance second(data + u'/', folder);
    EXPECT_EQ(second.claim(), SingleInstance::Claim::RunningWindow);
    EXPECT_TRUE(second.activateRunning());
    EXPECT_TRUE(activated.wait(5000));
    EXPECT_EQ(activated.count(), 1);
    EXPECT_TRUE(
        QDir(data)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .isEmpty())
        << "the lock leaves no file in the data folder";
}

INSTANTIATE_TEST_SUITE_P(ShortAndDeep, GuardFolders, ::testing::Values(1, 120));

// A start with --show-due hands its request over; a plain start only activates.
TEST(SingleInstance, ShowDueIsHandedToTheRunningInstance) {
    TempFolder temp;
    SingleInstance first(temp.path(), temp.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QSignalSpy showDue(&first, &SingleInstance::showDueRequested);

    SingleInstance second(temp.path(), temp.path());
    ASSERT_EQ(second.claim(), SingleInstance::Claim::RunningWindow);
    EXPECT_TRUE(second.activateRunning(SingleInstance::Message::ShowDue));
    EXPECT_TRUE(showDue.wait(5000));
    EXPECT_EQ(activated.count(), 1);

    EXPECT_TRUE(second.activateRunning());
    EXPECT_TRUE(activated.wait(5000));
    EXPECT_EQ(showDue.count(), 1);
}

TEST(SingleInstance, ReleasedGuardCanBeClaimedAtOnce) {
    TempFolder temp;
    SingleInstance first(temp.path(), temp.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    first.release();

    SingleInstance next(temp.path(), temp.path());
    EXPECT_EQ(next.claim(), SingleInstance::Claim::First);
}

// A window started while the command line imports says why it does not open.
TEST(SingleInstance, AWindowStartedDuringAnImportSaysSoAndDoesNotRun) {
    TempFolder temp;
    DataFolderLock import(temp.path());
    ASSERT_EQ(import.take(DataFolderLock::Role::Import), DataFolderLock::Outcome::Taken);

    ScriptedDialogs dialogs;
    SingleInstance window(temp.path(), temp.path());
    EXPECT_FALSE(window.claimOrHandOver(dialogs, SingleInstance::Message::Activate));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().text.startsWith(u"Kalvenor importiert gerade Verträge"_s))
        << dialogs.shown.first().text.toStdString();

    import.release();
    EXPECT_TRUE(window.claimOrHandOver(dialogs, SingleInstance::Message::Activate));
    EXPECT_EQ(dialogs.shown.size(), 1);
}

} // namespace
