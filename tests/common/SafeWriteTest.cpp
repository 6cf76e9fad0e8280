#include "common/SafeWrite.h"

#include "support/FailingWrites.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SafeWrite, CreatesAndReplacesWholeFiles) {
    TempFolder folder;
    const QString path = folder.path(u"kalvenor.csv"_s);
    ASSERT_TRUE(writeFileSafely(path, "first version, longer\r\n").ok);
    ASSERT_TRUE(writeFileSafely(path, "second\r\n").ok);
    EXPECT_EQ(folder.readFile(u"kalvenor.csv"_s), QByteArray("second\r\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"kalvenor.csv"_s});
}

TEST(SafeWrite, OwnerOnlyFilesAreMode0600) {
    TempFolder folder;
    const QString path = folder.path(u"weblog.dat"_s);
    ASSERT_TRUE(writeFileSafely(path, "secret", FileAccess::OwnerOnly).ok);
    EXPECT_EQ(fileMode(path), 0600);

    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(writeFileSafely(path, "replaced", FileAccess::OwnerOnly).ok);
    EXPECT_EQ(fileMode(path), 0600);
}

TEST(SafeWrite, FolderWhereTheFileShouldBeFailsWithAMessage) {
    TempFolder folder;
    const QString path = folder.path(u"kalvenor.csv"_s);
    QDir().mkpath(path);
    const FileResult result = writeFileSafely(path, "data");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(u"kalvenor.csv"_s));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(SafeWrite, FileWhereTheFolderShouldBeFails) {
    TempFolder folder;
    folder.writeFile(u"kalvenordata"_s, "not a folder");
    EXPECT_FALSE(writeFileSafely(folder.path(u"kalvenordata/kalvenor.csv"_s), "data").ok);
}

TEST(SafeWrite, FullDiskLeavesTheOldFileIntact) {
    TempFolder folder;
    const QString path = folder.path(u"kalvenor.csv"_s);
    const QByteArray old("old contracts\r\n");
    folder.writeFile(u"kalvenor.csv"_s, old);

    const int childResult = runWithFileSizeLimit(4096, [&] {
        const FileResult result = writeFileSafely(path, QByteArray(64 * 1024, 'n'));
        return result.ok ? 1 : (result.error.isEmpty() ? 2 : 0);
    });
    EXPECT_EQ(childResult, 0);
    EXPECT_EQ(folder.readFile(u"kalvenor.csv"_s), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"kalvenor.csv"_s});
}

TEST(SafeWrite, ReadingTellsMissingFromUnreadable) {
    TempFolder folder;
    const FileBytes missing = readFileBytes(folder.path(u"none"_s));
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(missing.result.ok);

    QDir().mkpath(folder.path(u"dir"_s));
    const FileBytes unreadable = readFileBytes(folder.path(u"dir"_s));
    EXPECT_TRUE(unreadable.exists);
    EXPECT_FALSE(unreadable.result.ok);
}

} // namespace
