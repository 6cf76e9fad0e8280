#include "model/ContractData.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class ContractDataTest : public ::testing::Test {
  protected:
    QString path() const { return folder.path(u"kalvenor.csv"_s); }
    QByteArray bytes() const { return folder.readFile(u"kalvenor.csv"_s); }
    ContractData loaded(const QByteArray& content) {
        folder.writeFile(u"kalvenor.csv"_s, content);
        ContractData data(path());
        EXPECT_TRUE(data.load().result.ok);
        return data;
    }
    TempFolder folder;
};

TEST_F(ContractDataTest, MissingFileLoadsNothingAndFirstSaveCreatesIt) {
    ContractData data(path());
    EXPECT_FALSE(data.load().exists);
    EXPECT_EQ(data.count(), 0);
    data.setNewRecord(true);
    ASSERT_TRUE(data.store(u"A;;a@b.de"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("A;;a@b.de\r\n"));
    EXPECT_EQ(data.currentIndex(), 0);
    EXPECT_FALSE(data.isNewRecord());
}

TEST_F(ContractDataTest, ReplacesTheCurrentLineOrAppendsANewOne) {
    ContractData data = loaded("a\nb\nc\n");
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

TEST_F(ContractDataTest, EmptyFileTakesTheLineAsItsOnlyOne) {
    ContractData data = loaded("");
    ASSERT_TRUE(data.store(u"only"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("only\r\n"));
}

TEST_F(ContractDataTest, AppendingToAFileWithoutFinalBreakKeepsThatForm) {
    ContractData data = loaded("a\r\nb");
    data.setNewRecord(true);
    ASSERT_TRUE(data.store(u"c"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("a\r\nb\r\nc"));
}

TEST_F(ContractDataTest, KeepsAUtf8FileInUtf8AndMovesToUtf8WhenNeeded) {
    ContractData utf8 = loaded("\xEF\xBB\xBF"
                               "M\xC3\xBCller\r\n");
    EXPECT_EQ(utf8.MemoData(), QStringList{u"Müller"_s});
    ASSERT_TRUE(utf8.store(u"Meier"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("\xEF\xBB\xBF"
                                  "Meier\r\n"));

    ContractData ansi = loaded("M\xFCller\r\n");
    ASSERT_TRUE(ansi.store(u"M\u00fcller"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("M\xFCller\r\n"));
    ASSERT_TRUE(ansi.store(u"Łódź"_s).ok);
    EXPECT_EQ(bytes(), QByteArray("\xEF\xBB\xBF") + u"Łódź"_s.toUtf8() + "\r\n");
}

TEST_F(ContractDataTest, LoadingNeverChangesTheFile) {
    QByteArray odd("\xFF\xFE", 2);
    odd += QByteArray("x\0y\rz\n", 6);
    for (const QByteArray& content :
         {QByteArray("a\nb\rc"), QByteArray("\r\n\r\n"), odd, QByteArray(300000, '\x9D')}) {
        loaded(content);
        EXPECT_EQ(bytes(), content);
    }
}

TEST_F(ContractDataTest, FailedWriteKeepsLinesAndFlagsSoTheNextSaveStoresOnce) {
    ContractData data = loaded("a\r\nb\r\n");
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

TEST_F(ContractDataTest, RemoveWritesTheRestAndAnEmptyListGivesAnEmptyFile) {
    ContractData data = loaded("a\r\nb\r\n");
    ASSERT_TRUE(data.remove(0).ok);
    EXPECT_EQ(bytes(), QByteArray("b\r\n"));
    ASSERT_TRUE(data.remove(5).ok); // nothing to remove: written unchanged
    EXPECT_EQ(bytes(), QByteArray("b\r\n"));
    ASSERT_TRUE(data.remove(0).ok);
    EXPECT_EQ(bytes(), QByteArray());
}

// A contract file that is there but cannot be read (a FIFO here: the reader refuses it while a
// rename would replace it) is never written: every change first reads it again.
TEST_F(ContractDataTest, AnUnreadableFileIsNeverReplaced) {
    const struct {
        const char* what;
        std::function<FileResult(ContractData&)> change;
    } changes[] = {
        {"store",
         [](ContractData& d) {
             d.setNewRecord(true);
             return d.store(u"Neu;;n@x.de"_s);
         }},
        {"append", [](ContractData& d) { return d.append({u"Neu;;n@x.de"_s}); }},
        {"remove", [](ContractData& d) { return d.remove(0); }},
    };
    for (const auto& c : changes) {
        QFile::remove(path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        ContractData data(path());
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
