#include "backup/RestoreRun.h"
#include "support/TempFolder.h"
#include "support/ZipFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using ZipFixtures::Entry;

namespace {

class RestoreRunTest : public ::testing::Test {
  protected:
    RestoreRunTest() {
        QDir().mkpath(data());
        QDir().mkpath(folder.path(u"sicherung"_s));
    }
    QString data() const { return folder.path(u"kalvenordata/"_s); }
    QString archive(const QString& name, const std::vector<Entry>& entries) const {
        const QString path = folder.path(u"sicherung/"_s + name);
        ZipFixtures::writeArchive(path, entries);
        return path;
    }
    RestoreOutcome restore(const QStringList& picked) const {
        return restoreFiles(picked, data(), [](int) {});
    }
    TempFolder folder;
};

TEST_F(RestoreRunTest, UnpacksIntoTheDataFolderAndRemovesTheCopiedArchive) {
    folder.writeFile(u"kalvenordata/kalvenor.csv"_s, "alt");
    folder.writeFile(u"kalvenordata/bleibt.dat"_s, "unberührt");
    const QString zip =
        archive(u"lumbackup20240131.zip"_s,
                {{"kalvenor.csv", "neu"}, {"belege/x.pdf", "%PDF"}, {"belege/", ""}});
    const RestoreOutcome outcome = restore({zip});
    EXPECT_EQ(outcome.copied, 1);
    EXPECT_EQ(folder.readFile(u"kalvenordata/kalvenor.csv"_s), QByteArray("neu"));
    EXPECT_EQ(folder.readFile(u"kalvenordata/belege/x.pdf"_s), QByteArray("%PDF"));
    EXPECT_EQ(folder.readFile(u"kalvenordata/bleibt.dat"_s), QByteArray("unberührt"));
    EXPECT_FALSE(QFileInfo::exists(data() + u"lumbackup20240131.zip"_s));
    EXPECT_TRUE(QFileInfo::exists(zip)); // the backup itself stays
}

TEST_F(RestoreRunTest, SeveralArchivesInOrderAndPlainFilesAsTheyAre) {
    const QString first = archive(u"a.zip"_s, {{"kalvenor.csv", "erstes"}, {"nur-a.dat", "a"}});
    const QString second = archive(u"b.zip"_s, {{"kalvenor.csv", "zweites"}});
    const QString upper = archive(u"GROSS.ZIP"_s, {{"aus-gross.dat", "x"}});
    const QString plain = folder.writeFile(u"sicherung/ini.dat"_s, "einstellungen");
    restore({first, second, upper, plain});
    EXPECT_EQ(folder.readFile(u"kalvenordata/kalvenor.csv"_s), QByteArray("zweites"));
    EXPECT_EQ(folder.readFile(u"kalvenordata/nur-a.dat"_s), QByteArray("a"));
    EXPECT_TRUE(QFileInfo::exists(data() + u"GROSS.ZIP"_s)); // ".ZIP" is copied, not unpacked
    EXPECT_FALSE(QFileInfo::exists(data() + u"aus-gross.dat"_s));
    EXPECT_EQ(folder.readFile(u"kalvenordata/ini.dat"_s), QByteArray("einstellungen"));
}

TEST_F(RestoreRunTest, HostileEntriesWriteNothingOutsideTheDataFolder) {
    QDir().mkpath(folder.path(u"draussen"_s));
    QFile::link(folder.path(u"draussen"_s), data() + u"link"_s);
    const QString outside = folder.path(u"draussen/"_s);
    const QString zip =
        archive(u"boese.zip"_s, {{"../boese.txt", "x"},
                                 {"belege/../../boese2.txt", "x"},
                                 {QFile::encodeName(folder.path(u"absolut.txt"_s)), "x"},
                                 {"verweis", QFile::encodeName(outside).constData(), true},
                                 {"link/durch.txt", "x"},
                                 {"gut.txt", "gut"}});
    const RestoreOutcome outcome = restore({zip});
    EXPECT_EQ(outcome.skippedEntries.size(), 5);
    EXPECT_EQ(folder.readFile(u"kalvenordata/gut.txt"_s), QByteArray("gut"));
    EXPECT_FALSE(QFileInfo::exists(folder.path(u"boese.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(folder.path(u"boese2.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(folder.path(u"absolut.txt"_s)));
    EXPECT_FALSE(QFileInfo(data() + u"verweis"_s).exists());
    EXPECT_TRUE(QDir(outside).isEmpty());
}

TEST_F(RestoreRunTest, DamagedEntryNeverReplacesAGoodFile) {
    folder.writeFile(u"kalvenordata/kalvenor.csv"_s, "gute Daten");
    const QString zip =
        archive(u"kaputt.zip"_s, {{"kalvenor.csv", "Inhalt, der beschaedigt wird", false, true}});
    QByteArray bytes = readWholeFile(zip);
    const qsizetype at = bytes.indexOf("beschaedigt");
    ASSERT_GT(at, 0);
    bytes[at] = 'B';
    writeWholeFile(zip, bytes);
    EXPECT_FALSE(unpackArchive(zip, data()));
    EXPECT_EQ(folder.readFile(u"kalvenordata/kalvenor.csv"_s), QByteArray("gute Daten"));
    EXPECT_EQ(QDir(data()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kalvenor.csv"_s});
}

TEST_F(RestoreRunTest, NotAnArchiveIsPassedOverAndRemoved) {
    const QString fake = folder.writeFile(u"sicherung/falsch.zip"_s, "kein zip");
    const RestoreOutcome outcome = restore({fake});
    EXPECT_EQ(outcome.copied, 1);
    EXPECT_FALSE(QFileInfo::exists(data() + u"falsch.zip"_s));
}

} // namespace

namespace {

// Restored files and the folders made for them are the owner's only, whatever the umask.
TEST_F(RestoreRunTest, RestoredFilesAndFoldersAreTheOwnersOnly) {
    const QString zip =
        archive(u"a.zip"_s, {{"kalvenor.csv", "neu"}, {"belege/neu/x.pdf", "%PDF"}, {"leer/", ""}});
    const QString plain = folder.writeFile(u"sicherung/ini.dat"_s, "einstellungen");
    const mode_t before = ::umask(0);
    restore({zip, plain});
    ::umask(before);
    for (const char* file : {"kalvenor.csv", "belege/neu/x.pdf", "ini.dat"})
        EXPECT_EQ(fileMode(data() + QString::fromLatin1(file)), 0600) << file;
    for (const char* made : {"belege", "belege/neu", "leer"})
        EXPECT_EQ(fileMode(data() + QString::fromLatin1(made)), 0700) << made;
}

} // namespace
