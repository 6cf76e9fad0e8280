#include "common/SafeWrite.h"

#include "support/FailingWrites.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// Files larger and smaller than Qt's write buffer (16 KiB): a small one is written at commit().
TEST(SafeWrite, FullDiskLeavesTheOldFileIntact) {
    for (const qsizetype size : {qsizetype(64 * 1024), qsizetype(10 * 1024)}) {
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (copy ? " copied" : " written"));
            TempFolder folder;
            const QString path = folder.path(u"kalvenor.csv"_s);
            const QByteArray old("old contracts\r\n");
            folder.writeFile(u"kalvenor.csv"_s, old);
            const QString source = folder.writeFile(u"source.bin"_s, QByteArray(size, 'n'));

            const int childResult = runWithFileSizeLimit(4096, [&] {
                const FileResult result = copy ? copyFileSafely(source, path)
                                               : writeFileSafely(path, QByteArray(size, 'n'));
                return result.ok ? 1 : (result.error.isEmpty() ? 2 : 0);
            });
            EXPECT_EQ(childResult, 0);
            EXPECT_EQ(folder.readFile(u"kalvenor.csv"_s), old);
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
                      QStringList({u"kalvenor.csv"_s, u"source.bin"_s}));
        }
    }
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

namespace {

// Whatever the umask, the program's files and folders are the owner's only.
TEST(SafeWrite, EverythingWrittenIsTheOwnersOnlyWhateverTheUmask) {
    TempFolder folder;
    const mode_t before = ::umask(0);
    const QString source = folder.writeFile(u"quelle.pdf"_s, "pdf");
    EXPECT_TRUE(writeFileSafely(folder.path(u"a.dat"_s), "a").ok);
    EXPECT_TRUE(copyFileSafely(source, folder.path(u"kopie.pdf"_s)).ok);
    EXPECT_TRUE(makeOwnerFolders(folder.path(u"neu/tiefer"_s)).ok);
    EXPECT_TRUE(prepareOwnerFile(folder.path(u"liste.pdf"_s)).ok);
    EXPECT_TRUE(writeFileSafely(folder.path(u"export.csv"_s), "x", FileAccess::UserChoice).ok);
    ::umask(before);
    EXPECT_EQ(fileMode(folder.path(u"a.dat"_s)), 0600);
    EXPECT_EQ(fileMode(folder.path(u"kopie.pdf"_s)), 0600);
    EXPECT_EQ(fileMode(folder.path(u"neu"_s)), 0700);
    EXPECT_EQ(fileMode(folder.path(u"neu/tiefer"_s)), 0700);
    EXPECT_EQ(fileMode(folder.path(u"liste.pdf"_s)), 0600);
    EXPECT_EQ(fileMode(folder.path(u"export.csv"_s)), 0666) << "a place the user chose";
}

// A FIFO would block the reader for ever, a link to /dev/zero would fill the memory: only
// regular files are read, and a link to one still is.
TEST(SafeWrite, ReadsOnlyRegularFilesAndNeverBlocks) {
    TempFolder folder;
    const QString fifo = folder.path(u"kalvenor.csv"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = folder.path(u"ini.dat"_s);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, zero));
    const QString real = folder.writeFile(u"echt.dat"_s, "echt\r\n");
    const QString link = folder.path(u"verweis.dat"_s);
    ASSERT_TRUE(QFile::link(real, link));

    for (const QString& path : {fifo, zero, folder.path()}) {
        SCOPED_TRACE(path.toStdString());
        const FileBytes read = readFileBytes(path);
        EXPECT_TRUE(read.exists);
        EXPECT_FALSE(read.result.ok);
        EXPECT_TRUE(read.result.error.contains(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(read.result.error.contains(u"keine gewöhnliche Datei"_s));
        EXPECT_TRUE(read.bytes.isEmpty());
    }
    EXPECT_FALSE(copyFileSafely(fifo, folder.path(u"kopie"_s)).ok);
    EXPECT_FALSE(QFileInfo::exists(folder.path(u"kopie"_s)));
    EXPECT_EQ(readFileBytes(link).bytes, QByteArray("echt\r\n"));
    EXPECT_FALSE(readFileBytes(folder.path(u"fehlt.dat"_s)).exists);
    // The refusal changed nothing.
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_EQ(QFileInfo(zero).symLinkTarget(), u"/dev/zero"_s);
}

TEST(SafeWrite, LeftoversOfKilledSavesAreKnownByName) {
    for (const char* name : {"kalvenor.csv.Ab3xY9", "ini.dat.000000", "stadtw12345.dat.zzzzzz",
                             "kalvenor-termine.ics.q7RtZ1", ".kalvenor-lumbackup20261215.zip",
                             ".kalvenor-restore-a1b2c3"})
        EXPECT_TRUE(isSaveLeftover(QString::fromLatin1(name))) << name;
    for (const char* name : {"kalvenor.csv", "rechnung.pdf", "kalvenor.csv.bak", "notiz.txt.Ab3xY9",
                             "lumbackup20261215.zip", "kalvenor.csv.Ab3xY9z"})
        EXPECT_FALSE(isSaveLeftover(QString::fromLatin1(name))) << name;
}

} // namespace
