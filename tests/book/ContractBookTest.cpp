#include "book/ContractBook.h"

#include "support/OtherWriter.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Qt 6.4 compares two lists of enums with memcmp, an empty one too, whose data may then be a null
// pointer (undefined behaviour, which UBSan stops at): the questions are compared as vectors.
std::vector<ContractBook::Question> inOrder(const QList<ContractBook::Question>& questions) {
    return {questions.cbegin(), questions.cend()};
}

class ContractBookTest : public ::testing::Test {
  protected:
    QString path() const { return folder.path(u"kalvenor.csv"_s); }
    QByteArray bytes() const { return folder.readFile(u"kalvenor.csv"_s); }
    ContractBook& loaded(const QByteArray& content) {
        folder.writeFile(u"kalvenor.csv"_s, content);
        book.emplace(path());
        EXPECT_TRUE(book->load().result.ok);
        return *book;
    }
    TempFolder folder;
    std::optional<ContractBook> book;
};

TEST_F(ContractBookTest, MissingFileLoadsNothingAndFirstSaveCreatesIt) {
    ContractBook data(path());
    EXPECT_FALSE(data.load().exists);
    EXPECT_EQ(data.count(), 0);
    data.setNewRecord(true);
    ASSERT_TRUE(data.store(u"A;;a@b.de"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("A;;a@b.de\r\n"));
    EXPECT_EQ(data.currentIndex(), 0);
    EXPECT_FALSE(data.isNewRecord());
}

TEST_F(ContractBookTest, ReplacesTheCurrentLineOrAppendsANewOne) {
    ContractBook& data = loaded("a\nb\nc\n");
    data.setCurrentIndex(1);
    data.setModified(true);
    ASSERT_TRUE(data.store(u"B"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("a\r\nB\r\nc\r\n"));
    EXPECT_FALSE(data.isModified());

    data.setNewRecord(true);
    data.setCurrentIndex(data.count());
    ASSERT_TRUE(data.store(u"d"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("a\r\nB\r\nc\r\nd\r\n"));
    EXPECT_EQ(data.currentIndex(), 3);
    EXPECT_FALSE(data.isNewRecord());
}

TEST_F(ContractBookTest, EmptyFileTakesTheLineAsItsOnlyOne) {
    ContractBook& data = loaded("");
    ASSERT_TRUE(data.store(u"only"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("only\r\n"));
}

TEST_F(ContractBookTest, AppendingToAFileWithoutFinalBreakKeepsThatForm) {
    ContractBook& data = loaded("a\r\nb");
    data.setNewRecord(true);
    ASSERT_TRUE(data.store(u"c"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("a\r\nb\r\nc"));
}

TEST_F(ContractBookTest, KeepsAUtf8FileInUtf8AndMovesToUtf8WhenNeeded) {
    ContractBook& utf8 = loaded("\xEF\xBB\xBF"
                                "M\xC3\xBCller\r\n");
    EXPECT_EQ(utf8.MemoData(), QStringList{u"Müller"_s});
    ASSERT_TRUE(utf8.store(u"Meier"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("\xEF\xBB\xBF"
                                  "Meier\r\n"));

    ContractBook& ansi = loaded("M\xFCller\r\n");
    ASSERT_TRUE(ansi.store(u"M\u00fcller"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("M\xFCller\r\n"));
    ASSERT_TRUE(ansi.store(u"Łódź"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("\xEF\xBB\xBF") + u"Łódź"_s.toUtf8() + "\r\n");
}

TEST_F(ContractBookTest, LoadingNeverChangesTheFile) {
    QByteArray odd("\xFF\xFE", 2);
    odd += QByteArray("x\0y\rz\n", 6);
    for (const QByteArray& content :
         {QByteArray("a\nb\rc"), QByteArray("\r\n\r\n"), odd, QByteArray(300000, '\x9D')}) {
        loaded(content);
        EXPECT_EQ(bytes(), content);
    }
}

TEST_F(ContractBookTest, FailedWriteKeepsLinesAndFlagsSoTheNextSaveStoresOnce) {
    ContractBook& data = loaded("a\r\nb\r\n");
    QFile::remove(path());
    QDir().mkpath(path()); // the write will fail

    data.setNewRecord(true);
    data.setModified(true);
    data.setCurrentIndex(2);
    EXPECT_FALSE(data.store(u"c"_s).ok);
    EXPECT_EQ(data.MemoData(), QStringList({u"a"_s, u"b"_s}));
    EXPECT_TRUE(data.isNewRecord());
    EXPECT_TRUE(data.isModified());
    EXPECT_EQ(data.currentIndex(), 2);

    EXPECT_FALSE(data.remove(0).ok);
    EXPECT_EQ(data.count(), 2);

    QDir().rmdir(path());
    ASSERT_TRUE(data.store(u"c"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("a\r\nb\r\nc\r\n"));
}

TEST_F(ContractBookTest, RemoveWritesTheRestAndAnEmptyListGivesAnEmptyFile) {
    ContractBook& data = loaded("a\r\nb\r\n");
    ASSERT_TRUE(data.remove(0).ok);
    EXPECT_EQ(bytes(), QByteArray("b\r\n"));
    ASSERT_TRUE(data.remove(5).ok); // nothing to remove: written unchanged
    EXPECT_EQ(bytes(), QByteArray("b\r\n"));
    ASSERT_TRUE(data.remove(0).ok);
    EXPECT_EQ(bytes(), QByteArray());
}

// A contract file that is there but cannot be read (a FIFO here: the reader refuses it while a
// rename would replace it) is never written: every change first reads it again.
TEST_F(ContractBookTest, AnUnreadableFileIsNeverReplaced) {
    const struct {
        const char* what;
        std::function<FileResult(ContractBook&)> change;
    } changes[] = {
        {"store",
         [](ContractBook& d) {
             d.setNewRecord(true);
             return d.store(u"Neu;;n@x.de"_s);
         }},
        {"append", [](ContractBook& d) { return d.append({u"Neu;;n@x.de"_s}); }},
        {"remove", [](ContractBook& d) { return d.remove(0); }},
    };
    for (const auto& c : changes) {
        QFile::remove(path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        ContractBook data(path());
        EXPECT_FALSE(data.load().result.ok);
        EXPECT_TRUE(data.isUnreadable());
        const FileResult refused = c.change(data);
        EXPECT_FALSE(refused.ok) << c.what;
        EXPECT_TRUE(refused.error.contains(u"schreibt Kalvenor sie nicht"_s))
            << refused.error.toStdString();
        EXPECT_TRUE(QFileInfo(path()).isSymLink() || !QFileInfo(path()).isFile())
            << c.what << ": the FIFO was replaced";
        EXPECT_TRUE(data.isUnreadable());

        // Readable again: the file's lines come first; a planned import or a delete chosen
        // against nothing does not run on them, a typed contract is added as a new one.
        QFile::remove(path());
        folder.writeFile(u"kalvenor.csv"_s, "Alt;;a@x.de\r\n");
        const FileResult after = c.change(data);
        EXPECT_FALSE(data.isUnreadable()) << c.what;
        if (std::string(c.what) == "store") {
            EXPECT_TRUE(after.ok) << after.error.toStdString();
            EXPECT_EQ(bytes(), "Alt;;a@x.de\r\nNeu;;n@x.de\r\n");
            EXPECT_EQ(data.currentIndex(), 1);
        } else {
            EXPECT_FALSE(after.ok) << c.what;
            EXPECT_EQ(bytes(), "Alt;;a@x.de\r\n") << c.what;
            EXPECT_EQ(data.count(), 1);
        }
        // From now on the program works as usual.
        EXPECT_TRUE(data.append({u"Mehr;;m@x.de"_s}).ok) << c.what;
    }
}

} // namespace

namespace {

// Another program changes the file while the book holds it; the user's operation is applied to
// the new contents, and what cannot be matched is asked with the safe answer as default.
class ContractBookOnDiskTest : public ::testing::Test {
  protected:
    static QString contract(const char* company, const char* number, const char* cost) {
        return QString::fromLatin1(company) + u";;x@y.de;;;;;;;;;;;"_s + QString::fromLatin1(cost) +
               u";"_s + QString::fromLatin1(number) + u";;;"_s;
    }
    static QByteArray fileOf(const QStringList& lines) {
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += line.toLatin1() + "\r\n";
        return bytes;
    }
    QStringList onDisk() const {
        return LineStore::fromBytes(folder.readFile(u"kalvenor.csv"_s)).lines();
    }
    // A book over A, B, C showing B.
    ContractBook& bookShowingB() {
        folder.writeFile(u"kalvenor.csv"_s, fileOf({a, b, c}));
        book.emplace(folder.path(u"kalvenor.csv"_s));
        EXPECT_TRUE(book->load().result.ok);
        book->setCurrentIndex(1);
        book->setAnswerer([this](ContractBook::Question question) {
            asked.append(question);
            return answers.isEmpty() ? ContractBook::safeAnswer(question) : answers.takeFirst();
        });
        return *book;
    }
    void otherWrites(OtherWrite write, const QStringList& lines) {
        ASSERT_TRUE(writeAsOtherProgram(write, folder.path(u"kalvenor.csv"_s), fileOf(lines)));
    }

    const QString a = contract("A", "1", "10");
    const QString b = contract("B", "2", "20");
    const QString bOther = contract("B", "2", "25"); // the same contract, changed elsewhere
    const QString bUser = contract("B", "2", "30");  // the user's edit of it
    const QString c = contract("C", "3", "30");
    const QString x = contract("X", "9", "90");
    TempFolder folder;
    std::optional<ContractBook> book;
    QList<ContractBook::Question> asked;
    QList<bool> answers;
};

TEST_F(ContractBookOnDiskTest, SaveMergesIntoWhatAnotherProgramWrote) {
    using Q = ContractBook::Question;
    using S = ContractBook::Save;
    const struct {
        const char* what;
        OtherWrite write;
        QStringList other;
        QList<bool> answers;
        QStringList expected;
        S save;
        QList<Q> asked;
        int shown;
    } cases[] = {
        {"a line added before it: the user's line still replaces B",
         OtherWrite::Rename,
         {a, x, b, c},
         {},
         {a, x, bUser, c},
         S::Replaced,
         {},
         2},
        {"rewritten in place, B unchanged",
         OtherWrite::InPlace,
         {c, b},
         {},
         {c, bUser},
         S::Replaced,
         {},
         1},
        {"B changed elsewhere, keep both (the default)",
         OtherWrite::Rename,
         {a, bOther, c},
         {},
         {a, bOther, c, bUser},
         S::Appended,
         {Q::KeepUsersVersion},
         3},
        {"B changed elsewhere, the user's version discarded",
         OtherWrite::Rename,
         {a, bOther, c},
         {false},
         {a, bOther, c},
         S::Discarded,
         {Q::KeepUsersVersion},
         1},
        {"B removed elsewhere, kept as a new contract",
         OtherWrite::Rename,
         {a, c},
         {},
         {a, c, bUser},
         S::Appended,
         {Q::KeepUsersVersion},
         2},
        {"cut to nothing, kept as a new contract",
         OtherWrite::Truncate,
         {},
         {},
         {bUser},
         S::Appended,
         {Q::KeepUsersVersion},
         0},
        {"deleted: written back from memory",
         OtherWrite::Delete,
         {},
         {},
         {a, bUser, c},
         S::Replaced,
         {},
         1},
    };
    for (const auto& c : cases) {
        asked.clear();
        ContractBook& data = bookShowingB();
        data.setModified(true);
        answers = c.answers;
        otherWrites(c.write, c.other);
        const FileResult stored = data.store(bUser);
        ASSERT_TRUE(stored.ok) << c.what << stored.error.toStdString();
        EXPECT_EQ(onDisk(), c.expected) << c.what;
        EXPECT_EQ(data.MemoData(), c.expected) << c.what;
        EXPECT_EQ(data.lastSave(), c.save) << c.what;
        EXPECT_EQ(inOrder(asked), inOrder(c.asked)) << c.what;
        EXPECT_EQ(data.currentIndex(), c.shown) << c.what;
        EXPECT_FALSE(data.isModified()) << c.what;
    }
}

TEST_F(ContractBookOnDiskTest, DeleteRemovesOnlyTheLineTheUserSaw) {
    using Q = ContractBook::Question;
    const struct {
        const char* what;
        QStringList other;
        QList<bool> answers;
        QStringList expected;
        QList<Q> asked;
    } cases[] = {
        {"moved by a line added before it", {x, a, b, c}, {}, {x, a, c}, {}},
        {"changed elsewhere: kept by default",
         {a, bOther, c},
         {},
         {a, bOther, c},
         {Q::DeleteChangedLine}},
        {"changed elsewhere: deleted when the user insists",
         {a, bOther, c},
         {true},
         {a, c},
         {Q::DeleteChangedLine}},
        {"removed elsewhere: nothing more goes", {c, a}, {}, {c, a}, {}},
    };
    for (const auto& c : cases) {
        asked.clear();
        ContractBook& data = bookShowingB();
        answers = c.answers;
        otherWrites(OtherWrite::Rename, c.other);
        const FileResult removed = data.remove(data.currentIndex());
        ASSERT_TRUE(removed.ok) << c.what;
        EXPECT_EQ(onDisk(), c.expected) << c.what;
        EXPECT_EQ(inOrder(asked), inOrder(c.asked)) << c.what;
    }
}

TEST_F(ContractBookOnDiskTest, FollowingTheDiskReloadsAndKeepsTheShownContract) {
    ContractBook& data = bookShowingB();
    QList<ContractBook::Disk> told;
    int changed = 0;
    QObject::connect(&data, &ContractBook::changedOnDisk,
                     [&](ContractBook::Disk disk) { told.append(disk); });
    QObject::connect(&data, &ContractBook::changed, [&] { ++changed; });

    // The same bytes written anew (a sync tool's touch) are no change.
    otherWrites(OtherWrite::Rename, {a, b, c});
    EXPECT_EQ(data.followDisk(), ContractBook::Disk::Unchanged);
    // Moved: found by its bytes.
    otherWrites(OtherWrite::Rename, {x, a, b, c});
    EXPECT_EQ(data.followDisk(), ContractBook::Disk::Reloaded);
    EXPECT_EQ(data.currentIndex(), 2);
    EXPECT_EQ(data.count(), 4);
    // Changed, no edits: the other program's version of the same contract is shown.
    otherWrites(OtherWrite::InPlace, {a, c, bOther});
    EXPECT_EQ(data.followDisk(), ContractBook::Disk::Reloaded);
    EXPECT_EQ(data.currentLine(), bOther);
    // Deleted: the lines stay; the next write brings the file back.
    otherWrites(OtherWrite::Delete, {});
    EXPECT_EQ(data.followDisk(), ContractBook::Disk::Deleted);
    EXPECT_TRUE(data.isDeletedOnDisk());
    EXPECT_EQ(data.count(), 3);
    ASSERT_TRUE(data.append({x}).ok);
    EXPECT_EQ(onDisk(), (QStringList{a, c, bOther, x}));
    EXPECT_FALSE(data.isDeletedOnDisk());
    // Replaced by something that cannot be read: nothing writes it.
    QFile::remove(folder.path(u"kalvenor.csv"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.path(u"kalvenor.csv"_s)).constData(), 0600), 0);
    EXPECT_EQ(data.followDisk(), ContractBook::Disk::Unreadable);
    EXPECT_TRUE(data.isUnreadable());
    EXPECT_FALSE(data.store(b).ok);

    using D = ContractBook::Disk;
    EXPECT_EQ(told, (QList<D>{D::Reloaded, D::Reloaded, D::Deleted, D::Unreadable}));
    EXPECT_EQ(changed, 3); // two reloads and the append
}

// What a sync tool writes beside the contract file while it works, and the conflict copy it
// leaves, are no change of the file: the watched folder fills with them and nothing is reloaded
// or said, until the tool renames its received file over the contract file.
TEST_F(ContractBookOnDiskTest, ASyncToolsOwnFilesReloadNothing) {
    ContractBook& data = bookShowingB();
    data.watchDisk();
    QList<ContractBook::Disk> told;
    int changed = 0;
    QObject::connect(&data, &ContractBook::changedOnDisk,
                     [&](ContractBook::Disk disk) { told.append(disk); });
    QObject::connect(&data, &ContractBook::changed, [&] { ++changed; });

    const QByteArray other = fileOf({a, bOther, c});
    for (const char* name :
         {".syncthing.kalvenor.csv.tmp", "~syncthing~kalvenor.csv.tmp", ".sync_3f9a0c2d11be.db",
          ".sync_3f9a0c2d11be.db-wal", ".owncloudsync.log", ".kalvenor.csv.~4f2a9b",
          ".~lock.kalvenor.csv#", "kalvenor.sync-conflict-20261217-194434-7GH3PQE.csv"})
        folder.writeFile(QString::fromLatin1(name), other);
    EXPECT_EQ(data.followDisk(), ContractBook::Disk::Unchanged);
    EXPECT_EQ(data.currentLine(), b);

    // The received file renamed over the contract file is the one change; the watch takes it.
    ASSERT_EQ(
        std::rename(QFile::encodeName(folder.path(u".syncthing.kalvenor.csv.tmp"_s)).constData(),
                    QFile::encodeName(folder.path(u"kalvenor.csv"_s)).constData()),
        0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
    EXPECT_EQ(told, QList<ContractBook::Disk>{ContractBook::Disk::Reloaded});
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(data.currentLine(), bOther);
}

TEST_F(ContractBookOnDiskTest, UnsavedEditsSurviveAReloadAndAreAskedAboutOnSave) {
    ContractBook& data = bookShowingB();
    data.setModified(true);
    otherWrites(OtherWrite::Rename, {bOther, a});
    EXPECT_EQ(data.followDisk(), ContractBook::Disk::Reloaded);
    EXPECT_TRUE(data.isModified());
    EXPECT_EQ(data.currentIndex(), 0); // the same contract by identity
    ASSERT_TRUE(data.store(bUser).ok);
    EXPECT_EQ(asked, QList{ContractBook::Question::KeepUsersVersion});
    EXPECT_EQ(onDisk(), (QStringList{bOther, a, bUser}));
}

TEST_F(ContractBookOnDiskTest, IdentitiesFollowASaveAndADelete) {
    const QString s1 = contract("S", "1", "1");
    const QString s2 = contract("S", "1", "2");
    const QString s3 = contract("S", "1", "3");
    folder.writeFile(u"kalvenor.csv"_s, fileOf({s1, s2, s3, a}));
    ContractBook data(folder.path(u"kalvenor.csv"_s));
    ASSERT_TRUE(data.load().result.ok);
    QList<QList<ContractBook::IdentityMove>> moved;
    QObject::connect(&data, &ContractBook::identitiesMoved,
                     [&](const QList<ContractBook::IdentityMove>& moves) { moved.append(moves); });
    const auto id = [](const char* number, int ordinal) {
        return ContractIdentity{u"S"_s, QString::fromLatin1(number), ordinal};
    };
    EXPECT_EQ(data.identityAt(2), id("1", 3));

    // A save that keeps company and number moves nothing.
    data.setCurrentIndex(3);
    ASSERT_TRUE(data.store(contract("A", "1", "11")).ok);
    EXPECT_TRUE(moved.isEmpty());
    // The first one gets another number: it moves, and the others of its pair count from 1.
    data.setCurrentIndex(0);
    ASSERT_TRUE(data.store(contract("S", "7", "1")).ok);
    EXPECT_EQ(data.identityAt(0), id("7", 1));
    EXPECT_EQ(data.identityAt(1), id("1", 1));
    EXPECT_EQ(data.identityAt(2), id("1", 2));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0],
              (QList<ContractBook::IdentityMove>{
                  {id("1", 1), id("7", 1)}, {id("1", 2), id("1", 1)}, {id("1", 3), id("1", 2)}}));
    // A delete renumbers the rest of the pair in the same operation.
    ASSERT_TRUE(data.remove(1).ok);
    EXPECT_EQ(data.identityAt(1), id("1", 1));
    EXPECT_EQ(data.currentLine(), contract("S", "7", "1"));
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[1], (QList<ContractBook::IdentityMove>{{id("1", 1), std::nullopt},
                                                           {id("1", 2), id("1", 1)}}));
}

} // namespace
