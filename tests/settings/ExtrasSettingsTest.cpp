#include "settings/ExtrasSettings.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ExtrasSettings, FileComesOnlyWithTheFirstValueAndIsTheOwnersOnly) {
    TempFolder folder;
    const QString path = folder.path(u"extras.ini"_s);
    ExtrasSettings extras(path);
    EXPECT_FALSE(extras.read().exists);
    EXPECT_EQ(extras.value(u"Erinnerung"_s, u"Tage"_s, u"30"_s), u"30"_s);
    EXPECT_TRUE(extras.setValues(u"Absender"_s, {}).ok);
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing set, nothing written";

    const mode_t before = ::umask(0);
    ASSERT_TRUE(extras.setValue(u"Erinnerung"_s, u"Tage"_s, u"14"_s).ok);
    ::umask(before);
    EXPECT_EQ(fileMode(path), 0600);
    EXPECT_EQ(readWholeFile(path), QByteArray("[Erinnerung]\nTage=14\n"));
}

// What the user typed comes back exactly, whatever it holds; other groups stay.
TEST(ExtrasSettings, ValuesComeBackExactlyAndOtherGroupsStay) {
    TempFolder folder;
    const QString path = folder.path(u"extras.ini"_s);
    const QString tricky = u"Müller & Söhne = \"GmbH\"\\n\r\nzweite Zeile \\ "_s;
    {
        ExtrasSettings extras(path);
        ASSERT_TRUE(extras.setValues(u"Absender"_s, {{u"Name"_s, tricky}, {u"Ort"_s, u""_s}}).ok);
        ASSERT_TRUE(extras.setValue(u"Erinnerung"_s, u"Tage"_s, u"7"_s).ok);
    }
    ExtrasSettings again(path);
    ASSERT_TRUE(again.read().result.ok);
    EXPECT_EQ(again.value(u"Absender"_s, u"Name"_s), tricky);
    EXPECT_TRUE(again.contains(u"Absender"_s, u"Ort"_s));
    EXPECT_EQ(again.value(u"Erinnerung"_s, u"Tage"_s), u"7"_s);
    EXPECT_EQ(readWholeFile(path).count('\n'), 6) << "one line per value";
}

TEST(ExtrasSettings, HandEditedFilesAreRead) {
    const ExtrasSettings::Values values = ExtrasSettings::parse(
        "; von Hand\r\n[Absender]\r\n Name = Anna \r\nkaputt\r\n[Leer]\r\n=ohne Schlüssel\r\n");
    EXPECT_EQ(values.value(u"Absender"_s).value(u"Name"_s), u" Anna "_s);
    EXPECT_EQ(values.value(u"Absender"_s).size(), 1);
    EXPECT_TRUE(values.value(u"Leer"_s).isEmpty());
}

TEST(ExtrasSettings, FailedWriteChangesNothingAndAFifoIsNotRead) {
    TempFolder folder;
    const QString path = folder.path(u"extras.ini"_s);
    QDir().mkpath(path); // a folder in the file's place
    ExtrasSettings extras(path);
    EXPECT_FALSE(extras.setValue(u"Erinnerung"_s, u"Tage"_s, u"7"_s).ok);
    EXPECT_FALSE(extras.contains(u"Erinnerung"_s, u"Tage"_s));
    EXPECT_FALSE(extras.read().result.ok);

    const QString fifo = folder.path(u"fifo.ini"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(ExtrasSettings(fifo).read().result.ok);
}

// A file larger than any the program writes gives the defaults and a message, and is never
// replaced by them; once it is the program's size again, it is read and written as usual.
TEST(ExtrasSettings, AFileTooLargeIsNeitherReadNorOverwritten) {
    TempFolder folder;
    const QString path = folder.path(u"extras.ini"_s);
    QByteArray bytes = "[Reminders]\nLeadDays=7\n";
    bytes.append(QByteArray(ExtrasSettings::kMaxBytes, '#'));
    writeWholeFile(path, bytes);
    ExtrasSettings extras(path);
    const ExtrasSettings::ReadResult read = extras.read();
    EXPECT_TRUE(read.exists);
    EXPECT_TRUE(read.tooLarge);
    EXPECT_FALSE(read.result.ok);
    EXPECT_TRUE(read.result.error.contains(u"Standardwerte"_s)) << read.result.error.toStdString();
    EXPECT_TRUE(read.result.error.contains(u"höchstens 1.048.576 Byte"_s))
        << read.result.error.toStdString();
    EXPECT_FALSE(extras.contains(u"Reminders"_s, u"LeadDays"_s)); // the defaults

    const FileResult refused = extras.setValue(u"Sender"_s, u"Name"_s, u"Jörg"_s);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains(u"nicht gespeichert"_s)) << refused.error.toStdString();
    EXPECT_EQ(readWholeFile(path), bytes);

    writeWholeFile(path, "[Reminders]\nLeadDays=7\n");
    EXPECT_TRUE(extras.setValue(u"Sender"_s, u"Name"_s, u"Jörg"_s).ok);
    EXPECT_EQ(extras.value(u"Reminders"_s, u"LeadDays"_s), u"7"_s);
}

} // namespace
