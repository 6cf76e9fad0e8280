#include "settings/SettingsFile.h"

#include "settings/Cipher.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kKey("kRamfolpesu");

class SettingsFileTest : public ::testing::Test {
  protected:
    QString path() const { return folder.path(u"ini.dat"_s); }
    TempFolder folder;
};

TEST_F(SettingsFileTest, MissingFileHasNoLinesAndIsNotCreated) {
    const SettingsLines settings = ReadSettings(path(), kKey);
    EXPECT_FALSE(settings.exists);
    EXPECT_TRUE(settings.result.ok);
    EXPECT_TRUE(settings.lines.isEmpty());
    EXPECT_EQ(settings.line(4), QString());
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(SettingsFileTest, ReadsPlainAndEncipheredFormsAlikeWithoutChangingTheFile) {
    const QByteArray plain(
        "/usr/bin/thunderbird\r\nPass\nUser\rTrue \r\n0\r\n\r\n\r\nSicherung \xFC\r\n");
    for (const QByteArray& stored : {plain, EncodeString(kKey, plain)}) {
        folder.writeFile(u"ini.dat"_s, stored);
        const SettingsLines settings = ReadSettings(path(), kKey);
        ASSERT_TRUE(settings.result.ok);
        EXPECT_EQ(settings.lines,
                  QStringList({u"/usr/bin/thunderbird"_s, u"Pass"_s, u"User"_s, u"True "_s, u"0"_s,
                               u""_s, u""_s, u"Sicherung ü"_s}));
        EXPECT_EQ(settings.line(8), QString());
        EXPECT_EQ(folder.readFile(u"ini.dat"_s), stored);
    }
}

TEST_F(SettingsFileTest, WritesEncipheredOwnerOnlyAndReadsBack) {
    const QStringList lines{u"Host"_s,   u"Pass"_s, u"User"_s, u"True"_s,
                            u"geheim"_s, u""_s,     u""_s,     u"/home/jürgen/€"_s};
    ASSERT_TRUE(WriteSettings(path(), lines, kKey).ok);

    QByteArray expected =
        QByteArray("Host\r\nPass\r\nUser\r\nTrue\r\ngeheim\r\n\r\n\r\n/home/j\xFCrgen/\x80\r\n");
    Encode(kKey, expected);
    EXPECT_EQ(folder.readFile(u"ini.dat"_s), expected);
    EXPECT_EQ(fileMode(path()), 0600);
    EXPECT_EQ(ReadSettings(path(), kKey).lines, lines);
}

TEST_F(SettingsFileTest, CharacterOutsideTheCodePageBecomesQuestionMark) {
    ASSERT_TRUE(WriteSettings(path(), {u"Łódź"_s}, kKey).ok);
    EXPECT_EQ(ReadSettings(path(), kKey).lines, QStringList{u"?\xF3"
                                                            "d?"_s});
}

TEST_F(SettingsFileTest, ByteZeroEndsTheText) {
    folder.writeFile(u"ini.dat"_s, QByteArray("Host\r\nPa\0ss\r\nUser\r\n", 18));
    EXPECT_EQ(ReadSettings(path(), kKey).lines, QStringList({u"Host"_s, u"Pa"_s}));
}

TEST_F(SettingsFileTest, EmptyOrGarbageFilesReadWithoutHarm) {
    folder.writeFile(u"ini.dat"_s, QByteArray());
    EXPECT_TRUE(ReadSettings(path(), kKey).lines.isEmpty());

    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) % 256));
    folder.writeFile(u"ini.dat"_s, garbage);
    const SettingsLines settings = ReadSettings(path(), kKey);
    EXPECT_TRUE(settings.result.ok);
    EXPECT_EQ(folder.readFile(u"ini.dat"_s), garbage);
}

TEST_F(SettingsFileTest, UnreadableOrUnwritablePlaceReportsAnError) {
    QDir().mkpath(path()); // a folder where the file should be
    const SettingsLines settings = ReadSettings(path(), kKey);
    EXPECT_FALSE(settings.result.ok);
    EXPECT_FALSE(settings.result.error.isEmpty());
    const FileResult written = WriteSettings(path(), {u"x"_s}, kKey);
    EXPECT_FALSE(written.ok);
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

} // namespace
