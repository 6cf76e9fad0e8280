#include "backup/BackupFileList.h"
#include "backup/BackupHistory.h"
#include "backup/BackupRun.h"
#include "book/ContractBook.h"
#include "common/SafeWrite.h"
#include "common/TextFile.h"
#include "settings/Cipher.h"
#include "settings/SettingsFile.h"
#include "settings/WebLoginStore.h"
#include "support/FailingWrites.h"
#include "support/TempFolder.h"
#include "support/TinyDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kKey("kRamfolpesu");
// Larger than the tiny disk and the file-size limit, so every such write must fail.
const QString kBigValue = QString(100000, u'x');

// One of the program's stores: where its file lies, what stood there before, and one write of
// new content through the program's own code.
struct Store {
    const char* name;
    const char* file; // relative to the folder the store writes into
    QByteArray old;
    // Writes into `folder`; `sources` holds a backup's data folder, prepared beforehand.
    std::function<FileResult(const QString& folder, const QString& sources)> write;
};

class NoBackupQuestions : public BackupObserver {
    bool endOnMissingFile(const QString&) override { return false; }
    bool abortRequested() override { return false; }
    void progress(int) override {}
    void saved(int) override {}
};

std::vector<Store> stores() {
    return {
        {"contract file", "kalvenor.csv", "A;;a@x.de\r\n",
         [](const QString& folder, const QString&) {
             ContractBook data(folder + u"kalvenor.csv"_s);
             data.load();
             const int before = data.count();
             data.setNewRecord(true);
             data.setModified(true);
             const FileResult result = data.store(u"B;"_s + kBigValue);
             // The list and the flags stay as they were, so a later save stores the record once.
             if (!result && (data.count() != before || !data.isNewRecord() || !data.isModified()))
                 return FileResult::failure(u"memory changed"_s);
             return result;
         }},
        {"document index", "stadtw12345.dat", "/home/anna/a.pdf\r\n",
         [](const QString& folder, const QString&) {
             LineStore index = TextFile::read(folder + u"stadtw12345.dat"_s).lines;
             index.append(kBigValue);
             return TextFile::write(folder + u"stadtw12345.dat"_s, index);
         }},
        {"settings", "ini.dat", EncodeString(kKey, "Host\r\nPass\r\nUser\r\nTrue\r\nnone\r\n"),
         [](const QString& folder, const QString&) {
             return WriteSettings(folder + u"ini.dat"_s, {u"Host"_s, kBigValue}, kKey);
         }},
        {"web logins", "weblog.dat", EncodeString(kKey, "a.de;u;p"),
         [](const QString& folder, const QString&) {
             WebLoginStore store(folder + u"weblog.dat"_s, kKey);
             store.load();
             const auto before = store.lines();
             store.search(u"b.de"_s);
             const FileResult result = store.save(u"b.de"_s, u"u"_s, kBigValue);
             if (!result && store.lines() != before)
                 return FileResult::failure(u"memory changed"_s);
             return result;
         }},
        {"history", "backhist.dat", "31.01.2024 14:05:09 | /s/a.zip\r\n",
         [](const QString& folder, const QString&) {
             return BackupHistory::append(folder + u"backhist.dat"_s, QDateTime::currentDateTime(),
                                          kBigValue);
         }},
        {"archive", "lumbackup.zip", "PK old archive",
         [](const QString& folder, const QString& sources) {
             NoBackupQuestions silent;
             const BackupOutcome outcome = runBackup(
                 {sources, folder, {sources + u"kalvenor.csv"_s}, true, u"lumbackup.zip"_s},
                 silent);
             if (QDir(sources).entryList(QDir::Files | QDir::Hidden) !=
                 QStringList{u"kalvenor.csv"_s})
                 return FileResult::failure(u"left something in the data folder"_s);
             if (!outcome.error)
                 return outcome.error;
             if (outcome.target.isEmpty())
                 return FileResult::failure(u"Die Sicherung konnte nicht geschrieben werden."_s);
             return FileResult::success();
         }},
        {"plain copy", "kalvenor.csv", "old copy",
         [](const QString& folder, const QString& sources) {
             NoBackupQuestions silent;
             const BackupOutcome outcome = runBackup(
                 {sources, folder, {sources + u"kalvenor.csv"_s}, false, QString()}, silent);
             return outcome.saved == 1
                        ? FileResult::success()
                        : FileResult::failure(u"Datei konnte nicht geschrieben werden"_s);
         }},
    };
}

enum class Fault { FolderInTheWay, FileInTheWay, FullDisk, FileSizeLimit };

struct Case {
    Store store;
    Fault fault;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* faults[] = {"FolderInTheWay", "FileInTheWay", "FullDisk", "FileSizeLimit"};
    std::string name = std::string(faults[int(info.param.fault)]) + "_" + info.param.store.name;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Store& store : stores()) {
        for (Fault fault :
             {Fault::FolderInTheWay, Fault::FileInTheWay, Fault::FullDisk, Fault::FileSizeLimit})
            cases.push_back({store, fault});
    }
    return cases;
}

// The write must fail with a German message and leave the old file byte for byte.
int checkedWrite(const Store& store, const QString& folder, const QString& sources) {
    const FileResult result = store.write(folder, sources);
    if (result.ok)
        return 10;
    if (result.error == u"memory changed"_s ||
        result.error == u"left something in the data folder"_s)
        return 11;
    if (!result.error.contains(u"konnte nicht"_s) &&
        !result.error.contains(u"Kein Speicherplatz"_s))
        return 12;
    QFile file(folder + QString::fromLatin1(store.file));
    if (QFileInfo(file).isFile() &&
        (!file.open(QIODevice::ReadOnly) || file.readAll() != store.old))
        return 13;
    return 0;
}

class WriteFailures : public ::testing::TestWithParam<Case> {};

TEST_P(WriteFailures, ShowAGermanErrorAndLoseNothing) {
    const Store& store = GetParam().store;
    TempFolder folder;
    const QString dir = folder.path(u"ziel/"_s);
    QDir().mkpath(dir);
    const QString file = dir + QString::fromLatin1(store.file);
    // A backup's data: incompressible, so no archive of it fits a tiny disk or a size limit.
    const QString sources = folder.path(u"daten/"_s);
    QDir().mkpath(sources);
    QByteArray noise(200000, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeWholeFile(sources + u"kalvenor.csv"_s, noise);

    switch (GetParam().fault) {
    case Fault::FolderInTheWay: {
        QDir().mkpath(file);
        EXPECT_EQ(checkedWrite(store, dir, sources), 0);
        EXPECT_TRUE(QFileInfo(file).isDir());
        break;
    }
    case Fault::FileInTheWay: {
        QDir(dir).removeRecursively();
        writeWholeFile(folder.path(u"ziel"_s), "a file where the folder should be");
        EXPECT_EQ(checkedWrite(store, dir, sources), 0);
        EXPECT_EQ(folder.readFile(u"ziel"_s), QByteArray("a file where the folder should be"));
        break;
    }
    case Fault::FullDisk: {
        const int code = runOnTinyDisk(dir, [&] {
            writeWholeFile(file, store.old);
            return checkedWrite(store, dir, sources);
        });
        if (code == kNoTinyDisk)
            GTEST_SKIP() << "no private mount namespace on this machine";
        EXPECT_EQ(code, 0);
        break;
    }
    case Fault::FileSizeLimit: {
        writeWholeFile(file, store.old);
        EXPECT_EQ(runWithFileSizeLimit(16384, [&] { return checkedWrite(store, dir, sources); }),
                  0);
        EXPECT_EQ(readWholeFile(file), store.old);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(FaultEveryStore, WriteFailures, ::testing::ValuesIn(allCases()), caseName);

// A program killed at any moment while it saves leaves the contract file old or new, whole.
TEST(FaultCrashWhileSaving, FileIsAlwaysOneWholeVersion) {
    TempFolder folder;
    const QString path = folder.path(u"kalvenor.csv"_s);
    QStringList a, b;
    for (int i = 0; i < 3000; ++i) {
        a.append(u"Vertrag %1;;a@x.de;01.01.2026"_s.arg(i));
        b.append(u"Anderer %1;;b@x.de;02.02.2027;mehr Text"_s.arg(i));
    }
    LineStore first = LineStore::fromLines(a);
    ASSERT_TRUE(TextFile::write(path, first).ok);
    const QByteArray bytesA = readWholeFile(path);
    const QByteArray bytesB = LineStore::fromLines(b).encode();

    std::mt19937 random(20261215);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        if (child == 0) {
            for (int i = 0;; ++i) {
                LineStore next = LineStore::fromLines(i % 2 ? a : b);
                TextFile::write(path, next);
            }
        }
        usleep(1000 + random() % 20000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const QByteArray now = readWholeFile(path);
        EXPECT_TRUE(now == bytesA || now == bytesB)
            << "round " << round << ": " << now.size() << " bytes";
    }
    // A kill between the save's link and its rename leaves a whole temporary copy beside the
    // file: it is known as a leftover, no backup list holds it, and the next start removes it.
    const QStringList all = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : all) {
        if (name != u"kalvenor.csv"_s) {
            EXPECT_TRUE(isSaveLeftover(name)) << name.toStdString();
        }
    }
    EXPECT_EQ(backupFileList(folder.path()), QStringList{path});
    removeSaveLeftovers(folder.path());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{u"kalvenor.csv"_s});
}

} // namespace
