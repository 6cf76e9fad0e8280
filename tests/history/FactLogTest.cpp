#include "history/facts/FactLog.h"
#include "history/facts/FactFolder.h"
#include "history/facts/MachineId.h"

#include "support/FailingWrites.h"
#include "support/TempFolder.h"
#include "support/TinyDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Status = FactLine::Decoded::Status;

namespace {

Fact eventOn(const QString& day, const QString& note = {}) {
    Fact fact("event");
    fact.set("day", day).set("note", note);
    return fact;
}

QList<Fact> events(int count, const QString& note = u"Preis von 40 € auf 45 €"_s) {
    QList<Fact> facts;
    for (int i = 0; i < count; ++i)
        facts.append(eventOn(u"2026-01-%1"_s.arg(1 + i % 28, 2, 10, QChar(u'0')), note));
    return facts;
}

// The statuses of every line of a file, and whether it ends with a line break.
QList<Status> statusesOf(const QString& path, const QByteArray& machine) {
    QList<Status> statuses;
    QByteArray bytes = readWholeFile(path);
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    for (const QByteArray& line : bytes.split('\n'))
        statuses.append(FactLine::decode(line, machine).status);
    return statuses;
}

QStringList idsOf(const QList<FactFolder::Line>& lines) {
    QStringList ids;
    for (const FactFolder::Line& line : lines)
        ids.append(line.decoded.ok() ? line.decoded.fact.globalId() : u"?"_s);
    return ids;
}

void appendBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

// A data folder's log folder, and two machines' state folders (two home folders).
class FactLogTest : public ::testing::Test {
  protected:
    QString logs() const { return data.path(u"verlauf"_s); }
    QString stateOf(int machine) const { return homes.path(u"state-%1"_s.arg(machine)); }
    // Appends `facts` as machine `machine` and returns their ids.
    QStringList appendAs(int machine, const QList<Fact>& facts) {
        FactLog log(logs(), stateOf(machine));
        EXPECT_TRUE(log.open().ok);
        const FactLog::Appended appended = log.append(facts);
        EXPECT_TRUE(appended.result.ok) << appended.result.error.toStdString();
        return appended.ids;
    }
    QByteArray machineOf(int machine) const {
        MachineId id(stateOf(machine));
        EXPECT_TRUE(id.load().ok);
        return id.id();
    }
    QString logOf(int machine) const {
        return logs() + u'/' + QString::fromLatin1(machineOf(machine)) + u".log"_s;
    }

    TempFolder data;
    TempFolder homes;
};

TEST_F(FactLogTest, AppendsNumberAfterNumberAcrossRuns) {
    FactLog log(logs(), stateOf(1));
    ASSERT_TRUE(log.open().ok);
    EXPECT_EQ(log.nextSeq(), 1);
    EXPECT_FALSE(QFileInfo::exists(logs())) << "opening alone makes nothing";
    const FactLog::Appended first = log.append(events(2));
    ASSERT_TRUE(first.result.ok) << first.result.error.toStdString();
    const QString machine = QString::fromLatin1(log.machine());
    EXPECT_EQ(first.ids, QStringList({machine + u":1"_s, machine + u":2"_s}));
    EXPECT_EQ(log.append(events(1)).ids, QStringList{machine + u":3"_s});

    FactLog again(logs(), stateOf(1));
    ASSERT_TRUE(again.open().ok);
    EXPECT_FALSE(again.machineChanged());
    EXPECT_EQ(again.machine(), log.machine());
    EXPECT_EQ(again.nextSeq(), 4);
    EXPECT_EQ(statusesOf(log.path(), log.machine()), QList<Status>(3, Status::Ok));
    EXPECT_TRUE(readWholeFile(log.path()).endsWith('\n'));
    EXPECT_FALSE(readWholeFile(log.path()).startsWith("\xEF\xBB\xBF"));
}

TEST_F(FactLogTest, TornOwnLastLineIsEndedBeforeTheNextAppend) {
    const QStringList ids = appendAs(1, events(2));
    const QString path = logOf(1);
    const QByteArray whole = readWholeFile(path);
    appendBytes(path, FactLine::encode(eventOn(u"2026-05-01"_s)).left(20)); // a write cut off

    FactFolder folder(logs());
    folder.setOwnMachine(machineOf(1));
    const FactFolder::News before = folder.readNew();
    ASSERT_EQ(before.lines.size(), 3);
    EXPECT_TRUE(before.lines[2].torn);
    EXPECT_EQ(before.lines[2].decoded.status, Status::Unreadable);
    EXPECT_EQ(before.lines[2].offset, whole.size());
    EXPECT_FALSE(folder.readNew().changed()) << "the torn line is told once";

    const QStringList next = appendAs(1, events(1));
    EXPECT_EQ(next, QStringList{QString::fromLatin1(machineOf(1)) + u":3"_s});
    EXPECT_EQ(statusesOf(path, machineOf(1)),
              QList<Status>({Status::Ok, Status::Ok, Status::Unreadable, Status::Ok}));
    EXPECT_TRUE(readWholeFile(path).startsWith(whole));

    // The ended line again at its offset, now whole, then the new fact.
    const FactFolder::News after = folder.readNew();
    EXPECT_TRUE(after.reset.isEmpty());
    ASSERT_EQ(after.lines.size(), 2);
    EXPECT_EQ(after.lines[0].offset, whole.size());
    EXPECT_FALSE(after.lines[0].torn);
    EXPECT_EQ(after.lines[0].decoded.status, Status::Unreadable);
    EXPECT_EQ(idsOf(after.lines).last(), next.first());
}

TEST_F(FactLogTest, AnotherMachinesTornLineWaitsUntilItIsWhole) {
    QDir().mkpath(logs());
    const QByteArray other = "fedcba9876543210fedcba9876543210";
    const QString path = logs() + u'/' + QString::fromLatin1(other) + u".log"_s;
    Fact first = eventOn(u"2026-01-01"_s), second = eventOn(u"2026-02-01"_s, u"zwei"_s);
    first.seq = 1;
    second.seq = 2;
    const QByteArray line1 = FactLine::encode(first) + '\n';
    const QByteArray line2 = FactLine::encode(second) + '\n';
    writeWholeFile(path, line1 + line2.left(10));

    FactFolder folder(logs());
    folder.setOwnMachine(machineOf(1));
    const FactFolder::News news = folder.readNew();
    EXPECT_EQ(idsOf(news.lines), QStringList{QString::fromLatin1(other) + u":1"_s});
    EXPECT_EQ(folder.readOffset(other), line1.size());
    appendBytes(path, line2.mid(10, 20));
    EXPECT_TRUE(folder.readNew().lines.isEmpty());

    appendBytes(path, line2.mid(30));
    const FactFolder::News whole = folder.readNew();
    ASSERT_EQ(whole.lines.size(), 1);
    EXPECT_EQ(whole.lines[0].offset, line1.size());
    EXPECT_EQ(whole.lines[0].decoded.status, Status::Ok);
    EXPECT_EQ(whole.lines[0].decoded.fact.value("note"), u"zwei"_s);
    EXPECT_TRUE(whole.reset.isEmpty());
}

TEST_F(FactLogTest, ReadsOnlyWhatEachMachineAddedSince) {
    const QStringList a = appendAs(1, events(3));
    FactFolder folder(logs());
    EXPECT_EQ(idsOf(folder.readNew().lines), a);
    EXPECT_FALSE(folder.readNew().changed());

    const QStringList b = appendAs(2, events(2, u"vom Laptop"_s));
    const QStringList a2 = appendAs(1, events(1));
    const FactFolder::News news = folder.readNew();
    QStringList expected = machineOf(1) < machineOf(2) ? a2 + b : b + a2;
    EXPECT_EQ(idsOf(news.lines), expected);
    for (const FactFolder::Line& line : news.lines) {
        EXPECT_EQ(line.machine, line.decoded.fact.machine);
        if (line.machine == machineOf(2)) {
            EXPECT_EQ(line.decoded.fact.value("note"), u"vom Laptop"_s);
        }
    }
    EXPECT_TRUE(news.reset.isEmpty());
}

TEST_F(FactLogTest, ChangedShrunkAndVanishedLogsAreReported) {
    appendAs(1, events(3));
    appendAs(2, events(3));
    const QString one = logOf(1), two = logOf(2);
    FactFolder folder(logs());
    ASSERT_EQ(folder.readNew().lines.size(), 6);

    // A sync tool puts a copy in place (temporary file, rename) that only adds lines: read on.
    const QByteArray more = readWholeFile(one);
    appendAs(1, events(1));
    const QByteArray grown = readWholeFile(one);
    writeWholeFile(one + u".tmp"_s, grown);
    ASSERT_TRUE(::rename(QFile::encodeName(one + u".tmp"_s), QFile::encodeName(one)) == 0);
    FactFolder::News news = folder.readNew();
    EXPECT_TRUE(news.reset.isEmpty());
    ASSERT_EQ(news.lines.size(), 1);
    EXPECT_EQ(news.lines[0].offset, more.size());

    // The same length, another last line: read again from the start.
    QByteArray edited = grown;
    edited[edited.size() - 3] = edited[edited.size() - 3] == 'a' ? 'b' : 'a';
    writeWholeFile(one + u".tmp"_s, edited);
    ASSERT_TRUE(::rename(QFile::encodeName(one + u".tmp"_s), QFile::encodeName(one)) == 0);
    news = folder.readNew();
    EXPECT_EQ(news.reset, QByteArrayList{machineOf(1)});
    EXPECT_EQ(news.lines.size(), 4);
    EXPECT_EQ(news.lines.last().decoded.status, Status::Unreadable);

    // A shrunk log and one gone.
    writeWholeFile(one, grown.left(more.size() / 3 * 1));
    QFile::remove(two);
    news = folder.readNew();
    EXPECT_EQ(news.reset, QByteArrayList{machineOf(1)});
    EXPECT_EQ(news.gone, QByteArrayList{machineOf(2)});
    EXPECT_EQ(news.lines.first().offset, 0);
}

TEST_F(FactLogTest, OnlyRegularLogFilesCount) {
    const QStringList ids = appendAs(1, events(2));
    const QString real = logOf(1);
    const QString machine = QString::fromLatin1(machineOf(1));
    const QString other = u"00112233445566778899aabbccddeeff"_s;
    const QByteArray bytes = readWholeFile(real);
    // A sync tool's temporary files and conflict copies, and names of other cases.
    for (const QString& name :
         {u".syncthing."_s + machine + u".log.tmp"_s, u"~syncthing~"_s + machine + u".log.tmp"_s,
          machine + u".sync-conflict-20260101-120000-ABCDEFG.log"_s, machine.toUpper() + u".log"_s,
          machine + u".log.bak"_s, machine.left(31) + u".log"_s})
        writeWholeFile(logs() + u'/' + name, bytes);
    // A link to a log elsewhere, a folder and a FIFO where a log would be.
    const QString outside = data.writeFile(u"fremd.log"_s, bytes);
    ASSERT_EQ(::symlink(QFile::encodeName(outside),
                        QFile::encodeName(logs() + u"/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.log"_s)),
              0);
    QDir().mkpath(logs() + u"/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.log"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(logs() + u'/' + other + u".log"_s), 0600), 0);

    FactFolder folder(logs());
    const FactFolder::News news = folder.readNew();
    EXPECT_EQ(idsOf(news.lines), ids);
    EXPECT_TRUE(news.problems.isEmpty());
}

struct InTheWay {
    const char* name;
    enum { FolderLink, LogLink, LogLinkMadeAfterOpen, Fifo, Folder, FileAsFolder } kind;
    const char* message;
};
void PrintTo(const InTheWay& row, std::ostream* out) {
    *out << row.name;
}

class FactLogRefusal : public FactLogTest, public ::testing::WithParamInterface<InTheWay> {};

TEST_P(FactLogRefusal, NothingIsWrittenThroughIt) {
    const QByteArray target = "was hier steht, bleibt\n";
    const QString elsewhere = data.path(u"anderswo"_s);
    QDir().mkpath(elsewhere);
    const QString file = data.writeFile(u"anderswo.txt"_s, target);
    const QString own = logOf(1);
    const auto link = [](const QString& to, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(to), QFile::encodeName(at)), 0);
    };
    const auto kind = GetParam().kind;
    if (kind == InTheWay::FolderLink) {
        link(elsewhere, logs());
    } else if (kind == InTheWay::FileAsFolder) {
        writeWholeFile(logs(), target);
    } else {
        QDir().mkpath(logs());
        if (kind == InTheWay::LogLink)
            link(file, own);
        if (kind == InTheWay::Fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(own), 0600), 0);
        }
        if (kind == InTheWay::Folder)
            QDir().mkpath(own);
    }

    FactLog log(logs(), stateOf(1));
    const FileResult opened = log.open();
    if (kind == InTheWay::LogLinkMadeAfterOpen) {
        ASSERT_TRUE(opened.ok);
        link(file, own);
    }
    const FactLog::Appended appended = log.append(events(2));
    EXPECT_FALSE(appended.result.ok);
    EXPECT_TRUE(appended.ids.isEmpty());
    EXPECT_TRUE(appended.result.error.contains(QString::fromUtf8(GetParam().message)))
        << appended.result.error.toStdString();
    const QString named =
        kind == InTheWay::FolderLink || kind == InTheWay::FileAsFolder ? logs() : own;
    EXPECT_TRUE(appended.result.error.contains(named)) << appended.result.error.toStdString();
    EXPECT_EQ(readWholeFile(file), target);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    if (kind == InTheWay::FileAsFolder) {
        EXPECT_EQ(readWholeFile(logs()), target);
    }

    // The reader refuses a linked folder with the same words and reads nothing through it.
    if (kind == InTheWay::FolderLink) {
        writeWholeFile(elsewhere + u'/' + QString::fromLatin1(log.machine()) + u".log"_s, {});
        FactFolder folder(logs());
        const FactFolder::News news = folder.readNew();
        ASSERT_EQ(news.problems.size(), 1);
        EXPECT_TRUE(news.problems[0].error.contains(u"symbolische Verknüpfung"_s));
    }
}

INSTANTIATE_TEST_SUITE_P(
    FactLog, FactLogRefusal,
    ::testing::Values(InTheWay{"LinkedFolder", InTheWay::FolderLink,
                               "ist eine symbolische Verknüpfung"},
                      InTheWay{"LinkedLog", InTheWay::LogLink, "ist eine symbolische Verknüpfung"},
                      InTheWay{"LogLinkedAfterOpening", InTheWay::LogLinkMadeAfterOpen,
                               "ist eine symbolische Verknüpfung"},
                      InTheWay{"FifoAsLog", InTheWay::Fifo, "keine gewöhnliche Datei"},
                      InTheWay{"FolderAsLog", InTheWay::Folder, "keine gewöhnliche Datei"},
                      InTheWay{"FileAsFolder", InTheWay::FileAsFolder, "ist kein Ordner"}),
    [](const auto& info) { return std::string(info.param.name); });

// A write that fails says why, counts nothing and leaves the lines before it whole.
struct WriteFault {
    const char* name;
    enum { FullDisk, FileSizeLimit } kind;
    const char* reason;
};
void PrintTo(const WriteFault& row, std::ostream* out) {
    *out << row.name;
}

class FactLogWriteFailure : public FactLogTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(FactLogWriteFailure, ReasonIsGivenAndEarlierLinesStayWhole) {
    QDir().mkpath(logs());
    const auto work = [&]() -> int {
        FactLog log(logs(), stateOf(1));
        if (!log.open().ok || !log.append(events(3)).result.ok)
            return 10;
        // Batches until the disk or the limit stops one.
        FactLog::Appended appended;
        qint64 written = 3;
        for (int i = 0; i < 1000 && appended.result.ok; ++i) {
            appended = log.append(events(20, QString(60, u'x')));
            if (appended.result.ok)
                written += 20;
        }
        if (appended.result.ok)
            return 11;
        if (!appended.result.error.contains(QString::fromUtf8(GetParam().reason)) ||
            !appended.result.error.contains(log.path()) || !appended.ids.isEmpty())
            return 12;
        const QList<Status> statuses = statusesOf(log.path(), log.machine());
        if (statuses != QList<Status>(written, Status::Ok) ||
            !readWholeFile(log.path()).endsWith('\n'))
            return 13;
        return 0;
    };
    int code = 0;
    if (GetParam().kind == WriteFault::FullDisk) {
        code = runOnTinyDisk(logs(), work);
        if (code == kNoTinyDisk)
            GTEST_SKIP() << "no private mount namespace on this machine";
    } else {
        code = runWithFileSizeLimit(16384, work);
    }
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(FactLog, FactLogWriteFailure,
                         ::testing::Values(WriteFault{"FullDisk", WriteFault::FullDisk,
                                                      "Kein Speicherplatz auf dem Datenträger"},
                                           WriteFault{"FileSizeLimit", WriteFault::FileSizeLimit,
                                                      "größte erlaubte Dateigröße"}),
                         [](const auto& info) { return std::string(info.param.name); });

class FactLogModes : public FactLogTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(FactLogModes, FilesAreTheOwnersAlone) {
    const mode_t old = ::umask(GetParam());
    appendAs(1, events(1));
    ::umask(old);
    EXPECT_EQ(fileMode(logs()), 0700);
    EXPECT_EQ(fileMode(logOf(1)), 0600);
    EXPECT_EQ(fileMode(stateOf(1)), 0700);
    EXPECT_EQ(fileMode(stateOf(1) + u"/machine-id"_s), 0600);
    EXPECT_EQ(fileMode(MachineId(stateOf(1)).writtenFile(logs())), 0600);
}

INSTANTIATE_TEST_SUITE_P(FactLog, FactLogModes,
                         ::testing::Values(mode_t(0), mode_t(022), mode_t(077)));

TEST_F(FactLogTest, MachineIdIsMadeOnceAndKept) {
    MachineId first(stateOf(1));
    ASSERT_TRUE(first.load().ok);
    EXPECT_TRUE(Fact::isMachineId(first.id()));
    EXPECT_TRUE(first.notice().isEmpty());
    EXPECT_EQ(readWholeFile(first.idFile()), first.id() + '\n');
    MachineId again(stateOf(1));
    ASSERT_TRUE(again.load().ok);
    EXPECT_EQ(again.id(), first.id());
    MachineId other(stateOf(2));
    ASSERT_TRUE(other.load().ok);
    EXPECT_NE(other.id(), first.id());

    const QByteArray state = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(homes.path(u"xdg"_s)));
    EXPECT_EQ(MachineId::standardFolder(), homes.path(u"xdg/kalvenor"_s));
    qputenv("XDG_STATE_HOME", "relativ/pfad");
    EXPECT_EQ(MachineId::standardFolder(), QDir::homePath() + u"/.local/state/kalvenor"_s);
    if (state.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", state);
}

TEST_F(FactLogTest, DamagedMachineIdIsReplacedWithANotice) {
    const QByteArray good = MachineId::makeRandomId();
    for (const QByteArray& damaged :
         {QByteArray(), QByteArray("kaputt"), good.left(31), good.toUpper(), good + "0",
          good + "\n\n", good + " ", QByteArray("\n") + good}) {
        SCOPED_TRACE(damaged.toStdString());
        QDir().mkpath(stateOf(1));
        writeWholeFile(stateOf(1) + u"/machine-id"_s, damaged);
        MachineId id(stateOf(1));
        ASSERT_TRUE(id.load().ok);
        EXPECT_TRUE(Fact::isMachineId(id.id()));
        EXPECT_TRUE(id.notice().contains(u"beschädigt"_s));
        EXPECT_EQ(readWholeFile(id.idFile()), id.id() + '\n');
    }
}

TEST_F(FactLogTest, CopiedHomeFolderMakesTheCopyTakeANewId) {
    appendAs(1, events(2));
    const QByteArray original = machineOf(1);
    const QString originalLog = logOf(1);
    // The home folder (with its state folder) is copied to a second machine.
    QDir().mkpath(stateOf(2));
    for (const QString& name : QDir(stateOf(1)).entryList(QDir::Files))
        QFile::copy(stateOf(1) + u'/' + name, stateOf(2) + u'/' + name);
    EXPECT_EQ(machineOf(2), original);
    appendAs(1, events(1)); // the first machine writes on

    FactLog copy(logs(), stateOf(2));
    ASSERT_TRUE(copy.open().ok);
    EXPECT_TRUE(copy.machineChanged());
    EXPECT_TRUE(copy.notice().contains(u"nicht geschrieben"_s)) << copy.notice().toStdString();
    EXPECT_NE(copy.machine(), original);
    const QByteArray before = readWholeFile(originalLog);
    const FactLog::Appended appended = copy.append(events(1));
    ASSERT_TRUE(appended.result.ok);
    EXPECT_EQ(appended.ids, QStringList{QString::fromLatin1(copy.machine()) + u":1"_s});
    EXPECT_EQ(readWholeFile(originalLog), before);
    EXPECT_EQ(machineOf(2), copy.machine());

    // The first machine, which wrote every line of its log, keeps its id.
    FactLog first(logs(), stateOf(1));
    ASSERT_TRUE(first.open().ok);
    EXPECT_FALSE(first.machineChanged());
    EXPECT_EQ(first.machine(), original);
    EXPECT_EQ(first.nextSeq(), 4);
}

TEST_F(FactLogTest, NumbersNotedButNeverWrittenAreNoAlarm) {
    appendAs(1, events(2));
    MachineId id(stateOf(1));
    ASSERT_TRUE(id.load().ok);
    // Killed between noting the numbers and writing them.
    ASSERT_TRUE(id.setLastWritten(logs(), 9).ok);
    FactLog log(logs(), stateOf(1));
    ASSERT_TRUE(log.open().ok);
    EXPECT_FALSE(log.machineChanged());
    EXPECT_EQ(log.nextSeq(), 3);
}

} // namespace
