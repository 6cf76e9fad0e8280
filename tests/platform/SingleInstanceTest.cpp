#include "platform/SingleInstance.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QUuid>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QString uniqueKey() {
    return u"kalvenor-test-"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// A short folder holds a socket file; one deeper than a socket path allows goes abstract.
class GuardFolders : public ::testing::TestWithParam<int> {};

TEST_P(GuardFolders, SecondClaimFailsAndActivatesTheFirst) {
    TempFolder temp;
    const QString folder = temp.path(QString(GetParam(), u'd'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString key = uniqueKey();
    SingleInstance first(key, folder);
    ASSERT_TRUE(first.claim());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);

    SingleInstance second(key, folder);
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.activateRunning());
    EXPECT_TRUE(activated.wait(5000));
    EXPECT_EQ(activated.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder + u'/' + key + u".lock"_s));
}

INSTANTIATE_TEST_SUITE_P(ShortAndDeep, GuardFolders, ::testing::Values(1, 120));

// A start with --show-due hands its request over; a plain start only activates.
TEST(SingleInstance, ShowDueIsHandedToTheRunningInstance) {
    TempFolder temp;
    const QString key = uniqueKey();
    SingleInstance first(key, temp.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QSignalSpy showDue(&first, &SingleInstance::showDueRequested);

    SingleInstance second(key, temp.path());
    ASSERT_FALSE(second.claim());
    EXPECT_TRUE(second.activateRunning(SingleInstance::Message::ShowDue));
    EXPECT_TRUE(showDue.wait(5000));
    EXPECT_EQ(activated.count(), 1);

    EXPECT_TRUE(second.activateRunning());
    EXPECT_TRUE(activated.wait(5000));
    EXPECT_EQ(showDue.count(), 1);
}

TEST(SingleInstance, ReleasedGuardCanBeClaimedAtOnce) {
    TempFolder temp;
    const QString key = uniqueKey();
    SingleInstance first(key, temp.path());
    ASSERT_TRUE(first.claim());
    first.release();

    SingleInstance next(key, temp.path());
    EXPECT_TRUE(next.claim());
}

// Another user can create files in the shared temporary folder, never in these: a lock file put
// there under the program's name first cannot stop it.
TEST(SingleInstance, NeverLivesInTheSharedTemporaryFolder) {
    TempFolder data;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const auto folderFor = [&](const QByteArray& runtime) {
        qputenv("XDG_RUNTIME_DIR", runtime);
        return SingleInstance::guardFolder(data.path());
    };
    TempFolder runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    EXPECT_EQ(folderFor(QFile::encodeName(runtime.path())), runtime.path());
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0755);
    EXPECT_EQ(folderFor(QFile::encodeName(runtime.path())), data.path()) << "not 0700";
    EXPECT_EQ(folderFor("/tmp"), data.path()) << "shared, sticky, not the user's";
    EXPECT_EQ(folderFor(""), data.path());
    qputenv("XDG_RUNTIME_DIR", saved);

    const QString key = SingleInstance::defaultKey();
    writeWholeFile(QDir::tempPath() + u'/' + key + u".lock"_s, "99999\nkalvenor\nhost\n");
    SingleInstance guard(key, data.path());
    EXPECT_TRUE(guard.claim());
    QFile::remove(QDir::tempPath() + u'/' + key + u".lock"_s);
}

TEST(SingleInstance, DefaultKeyDependsOnTheDataFolder) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/kalvenor-a");
    const QString a = SingleInstance::defaultKey();
    qputenv("XDG_DATA_HOME", "/tmp/kalvenor-b");
    const QString b = SingleInstance::defaultKey();
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(u"kalvenor-"_s));
}

} // namespace
