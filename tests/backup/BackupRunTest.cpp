#include "backup/BackupRun.h"
#include "backup/BackupFileList.h"
#include "backup/BackupHistory.h"
#include "support/TempFolder.h"
#include "support/ZipFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Answers the run's questions from a script.
class ScriptedObserver : public BackupObserver {
  public:
    bool endOnMissing = false;
    int abortAfterChecks = -1; // -1: never
    QStringList askedAbout;
    QList<int> savedIndices;
    int lastPercent = -1;

    bool endOnMissingFile(const QString& path) override {
        askedAbout.append(path);
        return endOnMissing;
    }
    bool abortRequested() override {
        return abortAfterChecks >= 0 && m_checks++ >= abortAfterChecks;
    }
    void progress(int percent) override { lastPercent = percent; }
    void saved(int index) override { savedIndices.append(index); }

  private:
    int m_checks = 0;
};

class BackupRunTest : public ::testing::Test {
  protected:
    BackupRunTest() {
        QDir().mkpath(data());
        QDir().mkpath(backups());
        QDir().mkpath(data() + u"belege/tief"_s);
        folder.writeFile(u"kalvenordata/kalvenor.csv"_s, "Stadtwerke;;s@x.de\r\n");
        folder.writeFile(u"kalvenordata/Zeta.dat"_s, "z");
        folder.writeFile(u"kalvenordata/belege/Rechnung Müller.pdf"_s, QByteArray(20000, 'x'));
        folder.writeFile(u"kalvenordata/belege/tief/nie.pdf"_s, "never");
        folder.writeFile(u"kalvenordata/.versteckt"_s, "hidden");
    }
    QString data() const { return folder.path(u"kalvenordata/"_s); }
    QString backups() const { return folder.path(u"sicherung/"_s); }
    BackupRequest request(bool pack) const {
        return {data(), backups(), backupFileList(data()), pack, u"lumbackup20240131.zip"_s};
    }
    TempFolder folder;
};

TEST_F(BackupRunTest, ListsTheDataFolderAndItsImmediateSubfoldersInOrder) {
    folder.writeFile(u"kalvenordata/alpha.dat"_s, "a");
    QDir().mkpath(data() + u".kalvenor-alt"_s);
    EXPECT_EQ(backupFileList(data()),
              QStringList({data() + u"alpha.dat"_s, data() + u"kalvenor.csv"_s,
                           data() + u"Zeta.dat"_s, data() + u"belege/Rechnung Müller.pdf"_s}));
    EXPECT_TRUE(backupFileList(folder.path(u"nirgends"_s)).isEmpty());
}

TEST_F(BackupRunTest, PackedBackupWritesARealZipIntoTheBackupFolder) {
    ScriptedObserver observer;
    const BackupRequest r = request(true);
    const BackupOutcome outcome = runBackup(r, observer);
    ASSERT_TRUE(outcome.error.ok) << outcome.error.error.toStdString();
    EXPECT_EQ(outcome.saved, 3);
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_EQ(outcome.target, backups() + u"lumbackup20240131.zip"_s);
    EXPECT_EQ(observer.savedIndices, QList<int>({0, 1, 2}));
    EXPECT_EQ(observer.lastPercent, 100);

    const auto entries = ZipFixtures::readArchive(outcome.target);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, u"kalvenor.csv"_s);
    EXPECT_EQ(entries[0].content, QByteArray("Stadtwerke;;s@x.de\r\n"));
    EXPECT_EQ(entries[2].name, u"belege/Rechnung Müller.pdf"_s);
    EXPECT_TRUE(entries[2].utf8Flag);
    EXPECT_FALSE(entries[0].utf8Flag); // plain ASCII names need no flag
    for (const auto& entry : entries)
        EXPECT_TRUE(entry.deflated) << entry.name.toStdString();
    EXPECT_EQ(
        entries[2].modified.toSecsSinceEpoch() / 2,
        QFileInfo(data() + u"belege/Rechnung Müller.pdf"_s).lastModified().toSecsSinceEpoch() / 2);
    // Nothing is left behind in the data folder, hidden or not.
    EXPECT_EQ(QDir(data()).entryList(QDir::Files | QDir::Hidden | QDir::System,
                                     QDir::Name | QDir::IgnoreCase),
              QStringList({u".versteckt"_s, u"kalvenor.csv"_s, u"Zeta.dat"_s}));
}

TEST_F(BackupRunTest, InfoZipReadsTheArchive) {
    ScriptedObserver observer;
    const BackupOutcome outcome = runBackup(request(true), observer);
    QProcess zipinfo;
    zipinfo.start(QStandardPaths::findExecutable(u"zipinfo"_s, {u"/usr/bin"_s}), {outcome.target});
    ASSERT_TRUE(zipinfo.waitForFinished(30000));
    const QString listing = QString::fromUtf8(zipinfo.readAllStandardOutput());
    EXPECT_EQ(zipinfo.exitCode(), 0) << listing.toStdString();
    EXPECT_TRUE(listing.contains(u"defN"_s));
    EXPECT_TRUE(listing.contains(u"belege/Rechnung Müller.pdf"_s)) << listing.toStdString();
    EXPECT_FALSE(listing.contains(u"nie.pdf"_s));
}

TEST_F(BackupRunTest, SecondPackedRunReplacesTheArchive) {
    ScriptedObserver observer;
    runBackup(request(true), observer);
    QFile::remove(data() + u"Zeta.dat"_s);
    BackupRequest second = request(true);
    const BackupOutcome outcome = runBackup(second, observer);
    EXPECT_EQ(ZipFixtures::readArchive(outcome.target).size(), 2u);
}

TEST_F(BackupRunTest, PlainCopiesOverwriteAndKeepTheSubfolders) {
    folder.writeFile(u"sicherung/kalvenor.csv"_s, "alt");
    ScriptedObserver observer;
    const BackupOutcome outcome = runBackup(request(false), observer);
    EXPECT_EQ(outcome.saved, 3);
    EXPECT_EQ(outcome.target, backups());
    EXPECT_EQ(folder.readFile(u"sicherung/kalvenor.csv"_s), QByteArray("Stadtwerke;;s@x.de\r\n"));
    EXPECT_EQ(folder.readFile(u"sicherung/belege/Rechnung Müller.pdf"_s).size(), 20000);
    EXPECT_FALSE(QFileInfo::exists(backups() + u"belege/tief"_s));
}

TEST_F(BackupRunTest, MissingFileIsSkippedOrEndsTheRun) {
    for (bool end : {false, true}) {
        SCOPED_TRACE(end ? "ends the run" : "skipped");
        BackupRequest r = request(true);
        r.entries.insert(1, data() + u"weg.pdf"_s);
        ScriptedObserver observer;
        observer.endOnMissing = end;
        const BackupOutcome outcome = runBackup(r, observer);
        EXPECT_EQ(observer.askedAbout, QStringList{data() + u"weg.pdf"_s});
        EXPECT_EQ(outcome.saved, end ? 1 : 3);
        EXPECT_EQ(outcome.failed, end ? 3 : 1);
        EXPECT_EQ(ZipFixtures::readArchive(outcome.target).size(), end ? 1u : 3u);
    }
}

TEST_F(BackupRunTest, AbortStopsBeforeTheNextFile) {
    ScriptedObserver observer;
    observer.abortAfterChecks = 1;
    const BackupOutcome outcome = runBackup(request(false), observer);
    EXPECT_EQ(outcome.saved, 1);
    EXPECT_EQ(outcome.failed, 2);

    ScriptedObserver atOnce;
    atOnce.abortAfterChecks = 0;
    const BackupOutcome nothing = runBackup(request(true), atOnce);
    EXPECT_EQ(nothing.saved, 0);
    EXPECT_TRUE(nothing.target.isEmpty()); // no archive, no success
    EXPECT_FALSE(QFileInfo::exists(backups() + u"lumbackup20240131.zip"_s));
}

TEST_F(BackupRunTest, EmptyListWritesNothingAndClaimsNothing) {
    BackupRequest r = request(true);
    r.entries.clear();
    ScriptedObserver observer;
    const BackupOutcome outcome = runBackup(r, observer);
    EXPECT_TRUE(outcome.target.isEmpty());
    EXPECT_EQ(outcome.saved, 0);
    EXPECT_TRUE(QDir(backups()).isEmpty());
}

TEST_F(BackupRunTest, ArchiveThatCannotReachTheBackupFolderIsAnErrorAndLeavesNothing) {
    BackupRequest r = request(true);
    r.backupDir = folder.path(u"gibt es nicht/"_s);
    ScriptedObserver observer;
    const BackupOutcome outcome = runBackup(r, observer);
    EXPECT_FALSE(outcome.error.ok);
    EXPECT_TRUE(outcome.target.isEmpty());
    EXPECT_EQ(QDir(data()).entryList(QDir::Files | QDir::Hidden).size(), 3); // only what was there
}

TEST_F(BackupRunTest, NamesAndHistoryLines) {
    EXPECT_EQ(defaultArchiveName(QDate(2024, 1, 31)), u"lumbackup20240131.zip"_s);
    EXPECT_EQ(relativeFolder(data() + u"a.csv"_s, data()), QString());
    EXPECT_EQ(relativeFolder(data() + u"belege/x.pdf"_s, data()), u"belege/"_s);
    EXPECT_EQ(BackupHistory::line(QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9)), u"/s/l.zip"_s),
              u"31.01.2024 14:05:09 | /s/l.zip"_s);

    const QString history = data() + u"backhist.dat"_s;
    ASSERT_TRUE(BackupHistory::append(history, QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9)),
                                      u"/s/a.zip"_s)
                    .ok);
    EXPECT_EQ(readWholeFile(history), QByteArray("31.01.2024 14:05:09 | /s/a.zip\r\n"));
    ASSERT_TRUE(
        BackupHistory::append(history, QDateTime(QDate(2024, 2, 1), QTime(8, 0, 0)), u"/s/"_s).ok);
    EXPECT_EQ(readWholeFile(history),
              QByteArray("31.01.2024 14:05:09 | /s/a.zip\r\n01.02.2024 08:00:00 | /s/\r\n"));
}

} // namespace

namespace {

// A backup holds the enciphered secrets: whatever the umask, it is the owner's only.
TEST_F(BackupRunTest, ArchivesCopiesAndTheirFoldersAreTheOwnersOnly) {
    for (const mode_t mask : {mode_t(0), mode_t(022)}) {
        SCOPED_TRACE(mask);
        const mode_t before = ::umask(mask);
        QDir(backups()).removeRecursively();
        QDir().mkpath(backups());
        ScriptedObserver observer;
        const BackupOutcome packed = runBackup(request(true), observer);
        const BackupOutcome plain = runBackup(request(false), observer);
        ::umask(before);
        ASSERT_FALSE(packed.target.isEmpty());
        EXPECT_EQ(fileMode(packed.target), 0600);
        EXPECT_EQ(fileMode(backups() + u"kalvenor.csv"_s), 0600);
        EXPECT_EQ(fileMode(backups() + u"belege/Rechnung Müller.pdf"_s), 0600);
        EXPECT_EQ(fileMode(backups() + u"belege"_s), 0700);
        EXPECT_EQ(plain.saved, 3);
    }
}

// The bar moves with the bytes compressed, and each entry is reported when its file is in the
// archive, not all at the end.
class RecordingObserver : public BackupObserver {
  public:
    QStringList events;
    bool abortWhenSaved = false;
    bool m_abort = false;
    bool endOnMissingFile(const QString&) override { return false; }
    bool abortRequested() override { return m_abort; }
    void progress(int percent) override {
        if (events.isEmpty() || events.last() != u"p%1"_s.arg(percent))
            events.append(u"p%1"_s.arg(percent));
    }
    void saved(int index) override {
        events.append(u"s%1"_s.arg(index));
        m_abort = abortWhenSaved;
    }
};

TEST_F(BackupRunTest, PackedProgressFollowsTheBytesAndEntriesAreSavedOneByOne) {
    folder.writeFile(u"kalvenordata/gross.bin"_s, QByteArray(3 << 20, 'g'));
    RecordingObserver observer;
    const BackupOutcome outcome = runBackup(request(true), observer);
    ASSERT_FALSE(outcome.target.isEmpty());
    const QStringList& e = observer.events;
    const qsizetype firstSaved = e.indexOf(u"s0"_s);
    ASSERT_GE(firstSaved, 0) << e.join(u' ').toStdString();
    EXPECT_LT(firstSaved, e.indexOf(u"p100"_s)) << e.join(u' ').toStdString();
    EXPECT_GT(e.filter(u"p"_s).size(), 10) << "the bar stood still: " << e.join(u' ').toStdString();
    EXPECT_EQ(e.filter(u"s"_s).size(), 4);
}

TEST_F(BackupRunTest, AbortWhileTheArchiveIsWrittenLeavesNoArchive) {
    folder.writeFile(u"kalvenordata/gross.bin"_s, QByteArray(3 << 20, 'g'));
    RecordingObserver observer;
    observer.abortWhenSaved = true;
    const BackupOutcome outcome = runBackup(request(true), observer);
    EXPECT_TRUE(outcome.aborted);
    EXPECT_TRUE(outcome.error.ok);
    EXPECT_TRUE(outcome.target.isEmpty());
    EXPECT_EQ(outcome.saved, 0);
    EXPECT_TRUE(QDir(backups()).isEmpty());
    EXPECT_EQ(QDir(data()).entryList(QDir::Files | QDir::Hidden).size(), 4); // nothing left
}

} // namespace
