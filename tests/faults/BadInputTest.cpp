#include "backup/RestoreRun.h"
#include "support/TempFolder.h"
#include "support/TinyDisk.h"
#include "support/ZipFixtures.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ZipFixtures::Entry;

namespace {

// Hostile archives restored into a data folder that already holds the user's contracts. Each row
// names what must be found afterwards; the contracts are never lost.
struct ArchiveCase {
    const char* what;
    std::vector<Entry> entries;
    bool raw; // written byte by byte (duplicate names)
    QByteArray contractsAfter;
    const char* extraFile; // a file the archive may add, or nullptr
};

class HostileArchives : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(HostileArchives, RestoreKeepsTheDataFolderUsable) {
    const ArchiveCase& c = GetParam();
    TempFolder folder;
    const QString data = folder.path(u"daten/"_s);
    QDir().mkpath(data);
    writeWholeFile(data + u"kalvenor.csv"_s, "Alt;;a@x.de\r\n");
    const QString archive = folder.path(u"backup.zip"_s);
    std::vector<Entry> entries = c.entries;
    for (Entry& entry : entries)
        entry.name.replace("@FOLDER@", QFile::encodeName(folder.path()));
    c.raw ? ZipFixtures::writeRawArchive(archive, entries)
          : ZipFixtures::writeArchive(archive, entries);

    restoreFiles({archive}, data, [](int) {});
    EXPECT_EQ(readWholeFile(data + u"kalvenor.csv"_s), c.contractsAfter) << c.what;
    if (c.extraFile) {
        EXPECT_TRUE(QFileInfo::exists(data + QString::fromLatin1(c.extraFile))) << c.what;
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({u"backup.zip"_s, u"daten"_s}))
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileArchives,
    ::testing::Values(
        ArchiveCase{
            "parent path", {{"../kalvenor.csv", "boese"}}, false, "Alt;;a@x.de\r\n", nullptr},
        // An absolute name into the test's own folder, which the test looks at afterwards.
        ArchiveCase{"absolute path",
                    {{"@FOLDER@/kalvenor-absolut.csv", "boese"}},
                    false,
                    "Alt;;a@x.de\r\n",
                    nullptr},
        ArchiveCase{"symbolic link",
                    {{"kalvenor.csv", "/etc/passwd", true}},
                    false,
                    "Alt;;a@x.de\r\n",
                    nullptr},
        ArchiveCase{"duplicate names: the last one wins",
                    {{"kalvenor.csv", "Erst;;e@x.de\r\n"}, {"kalvenor.csv", "Zweit;;z@x.de\r\n"}},
                    true,
                    "Zweit;;z@x.de\r\n",
                    nullptr},
        ArchiveCase{"zero-byte entry", {{"leer.dat", ""}}, true, "Alt;;a@x.de\r\n", "leer.dat"}));

// A small archive that expands past the free space: the restore stops, the old file stays whole
// and no partial file is left behind.
TEST(ZipBomb, StopsCleanlyOnAFullDisk) {
    TempFolder folder;
    const QString data = folder.path(u"daten/"_s);
    QDir().mkpath(data);
    const QString archive = folder.path(u"bombe.zip"_s);
    ZipFixtures::writeArchive(archive, {{"kalvenor.csv", QByteArray(8 << 20, '\0')}});
    ASSERT_LT(QFileInfo(archive).size(), 64 * 1024);

    const int code = runOnTinyDisk(data, [&] {
        writeWholeFile(data + u"kalvenor.csv"_s, "Alt;;a@x.de\r\n");
        const bool unpacked = unpackArchive(archive, data);
        if (unpacked)
            return 1;
        if (readWholeFile(data + u"kalvenor.csv"_s) != "Alt;;a@x.de\r\n")
            return 2;
        if (QDir(data).entryList(QDir::Files | QDir::Hidden) != QStringList{u"kalvenor.csv"_s})
            return 3;
        writeWholeFile(data + u"neu.dat"_s, "noch nutzbar");
        return readWholeFile(data + u"neu.dat"_s) == "noch nutzbar" ? 0 : 4;
    });
    if (code == kNoTinyDisk)
        GTEST_SKIP() << "no private mount namespace on this machine";
    EXPECT_EQ(code, 0);
}

} // namespace
