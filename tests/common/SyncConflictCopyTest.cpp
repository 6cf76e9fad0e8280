#include "common/SyncConflictCopy.h"

#include "support/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct CopyCase {
    const char* tool;
    const char* copy;
    const char* original;
};

class ConflictCopyName : public ::testing::TestWithParam<CopyCase> {};

// Each tool's copy leads back to the file it was made of.
TEST_P(ConflictCopyName, NamesTheFileItIsACopyOf) {
    EXPECT_EQ(SyncConflictCopy::originalOf(QString::fromUtf8(GetParam().copy)),
              QString::fromUtf8(GetParam().original))
        << GetParam().tool;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ConflictCopyName,
    ::testing::Values(
        CopyCase{"Syncthing", "kalvenor.sync-conflict-20261217-194434-7GH3PQE.csv", "kalvenor.csv"},
        CopyCase{"Nextcloud", "ini (conflicted copy 2026-12-17 194434).dat", "ini.dat"},
        CopyCase{"Nextcloud with user", "weblog (conflicted copy anna 2026-12-17 194434).dat",
                 "weblog.dat"},
        CopyCase{"Nextcloud German", "extras (Konflikt-Kopie 2026-12-17 194434).ini", "extras.ini"},
        CopyCase{"ownCloud older", "backhist_conflict-20261217-194434.dat", "backhist.dat"},
        CopyCase{"Dropbox", "kalvenor (Laptop's conflicted copy 2026-12-17).csv", "kalvenor.csv"},
        CopyCase{"Dropbox German", "kalvenor (Konfliktkopie von Laptop 2026-12-17).csv",
                 "kalvenor.csv"},
        CopyCase{"Dropbox German, owner first", "strom (Annas Konfliktkopie 2026-12-17).dat",
                 "strom.dat"},
        CopyCase{"Dropbox German, other wording",
                 "kalvenor-termine (in Konflikt stehende Kopie von Laptop 2026-12-17).ics",
                 "kalvenor-termine.ics"}));

// Names that look alike but are no tool's copy: the file itself, a copy made by hand, a date
// cut short, no device, no date.
TEST(ConflictCopyName, NearMissesAreNoCopies) {
    for (const QString& name :
         {u"kalvenor.csv"_s, u"kalvenor (Kopie).csv"_s, u"kalvenor (copy).csv"_s,
          u"kalvenor.sync-conflict-2026121-194434-7GH3PQE.csv"_s,
          u"kalvenor.sync-conflict-20261217-194434.csv"_s, u"kalvenor (conflicted copy).csv"_s,
          u"kalvenor (conflicted copy 2026-12-17).csv"_s, u"kalvenor_conflict.csv"_s,
          u"kalvenor_conflict-2026-12-17.csv"_s, u"kalvenor (Konfliktkopie).csv"_s, u"konflikte"_s,
          u"kalvenor-konflikt.csv"_s})
        EXPECT_EQ(SyncConflictCopy::originalOf(name), QString()) << name.toStdString();
}

// A sync tool's files being received, its journal, log and markers are no data of the program;
// the program's own files and look-alikes are.
TEST(SyncToolFile, TemporaryAndBookkeepingFilesAreRecognised) {
    for (const QString& name :
         {u".syncthing.kalvenor.csv.tmp"_s, u"~syncthing~kalvenor.csv.tmp"_s, u".stfolder"_s,
          u".stversions"_s, u".sync_3f9a0c2d11be.db"_s, u".sync_3f9a0c2d11be.db-wal"_s,
          u"._sync_3f9a0c2d11be.db"_s, u".csync_journal.db"_s, u".owncloudsync.log"_s,
          u".nextcloudsync.log"_s, u".kalvenor.csv.~4f2a9b"_s, u".~lock.kalvenor.csv#"_s,
          u".dropbox.cache"_s})
        EXPECT_TRUE(SyncConflictCopy::isSyncToolFile(name)) << name.toStdString();
    for (const QString& name :
         {u"kalvenor.csv"_s, u"ini.dat"_s, u"kalvenor.csv.tmp"_s, u"syncthing.tmp"_s,
          u"sync_3f9a0c2d11be.db"_s, u".~lock.kalvenor.csv"_s, u"owncloudsync.log"_s,
          u"kalvenor.sync-conflict-20261217-194434-7GH3PQE.csv"_s})
        EXPECT_FALSE(SyncConflictCopy::isSyncToolFile(name)) << name.toStdString();
}

// Only copies of the program's data files in the data folder itself wait: not one kept aside
// in konflikte/, not a copy of another program's file, not a temporary file.
TEST(ConflictCopiesWaiting, OnlyCopiesOfDataFilesInTheDataFolder) {
    TempFolder data;
    data.writeFile(u"kalvenor.csv"_s, "a\r\n");
    data.writeFile(u"kalvenor.sync-conflict-20261217-194434-7GH3PQE.csv"_s, "b\r\n");
    data.writeFile(u"strom (conflicted copy 2026-12-17 194434).dat"_s, "c\r\n");
    data.writeFile(u"notizen (conflicted copy 2026-12-17 194434).txt"_s, "d\r\n");
    data.writeFile(u".syncthing.kalvenor.csv.tmp"_s, "e\r\n");
    ASSERT_TRUE(QDir(data.path()).mkdir(SyncConflictCopy::kKeptAsideFolder));
    data.writeFile(u"konflikte/kalvenor.sync-conflict-20261201-101010-7GH3PQE.csv"_s, "f\r\n");

    const QList<SyncConflictCopy::Waiting> waiting = SyncConflictCopy::waitingIn(data.path());
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_EQ(waiting[0].copyName, u"kalvenor.sync-conflict-20261217-194434-7GH3PQE.csv"_s);
    EXPECT_EQ(waiting[0].originalName, u"kalvenor.csv"_s);
    EXPECT_EQ(waiting[1].copyName, u"strom (conflicted copy 2026-12-17 194434).dat"_s);
    EXPECT_EQ(waiting[1].originalName, u"strom.dat"_s);
}

} // namespace
