#include "common/TextHelpers.h"
#include "common/Windows1252.h"
#include "settings/Cipher.h"
#include "settings/SettingsFile.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "widgets/StatusPanels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kKey("kRamfolpesu");

class StartSequenceTest : public MainWindowFixture {
  protected:
    void putThunderbirdOnPath() const {
        const QString program = binFolder() + u"/thunderbird"_s;
        writeWholeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    void writeSettings(const QByteArray& plain) const {
        QDir().mkpath(dataDir());
        writeWholeFile(settingsFile(), plain);
    }
};

TEST_F(StartSequenceTest, FirstStartCreatesThePrivateDataFolderAndShowsNewRecordDefaults) {
    start();
    EXPECT_EQ(startResult, MainWindow::StartResult::Continue);
    EXPECT_TRUE(QFileInfo(dataDir()).isDir());
    EXPECT_EQ(fileMode(dataDir()), 0700);
    EXPECT_TRUE(QDir(dataDir()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());

    EXPECT_EQ(fieldText(ContractField::NoticeDays), u"365"_s);
    EXPECT_EQ(fieldText(ContractField::StartDate), u"15.12.2026"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"15.12.2027"_s);
    EXPECT_EQ(fieldText(ContractField::Company), QString());
    EXPECT_EQ(fieldText(ContractField::ExtraInfo), QString());
    EXPECT_EQ(QStringList({status(0), status(1), status(2), status(3), status(4)}),
              QStringList({u"Datensatz:"_s, u"0"_s, u"von"_s, u"0"_s, u"F2 = Rechner"_s}));
    // The calculator key stands whole beside the message panel.
    EXPECT_EQ(control<StatusPanels>(window(), "StatusBar1")->shownText(MainStatus::Message - 1),
              u"F2 = Rechner"_s);
    EXPECT_TRUE(window().data().isNewRecord());
    EXPECT_FALSE(window().data().isModified());
    EXPECT_EQ(window().focusWidget(),
              control<QPushButton>(window(), "Button1")); // no field has the focus
}

TEST_F(StartSequenceTest, DataFolderThatCannotBeCreatedIsReportedAndNothingIsWritten) {
    m_folder.writeFile(u"kalvenordata"_s, "a file, not a folder");
    start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].caption, u"Fehler"_s);
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(dialogs.shown[0].text.contains(u"kalvenordata"_s));
    EXPECT_EQ(m_folder.readFile(u"kalvenordata"_s), QByteArray("a file, not a folder"));
    EXPECT_EQ(fieldText(ContractField::NoticeDays), u"365"_s);
}

TEST_F(StartSequenceTest, LoadsTheContractFileAndShowsTheFirstRecord) {
    writeContractFile(
        "Stadtwerke Nord;Hafenweg 2;kontakt@sw-nord.de\r\nB;;b@x.de\r\nC;;c@x.de\r\n");
    start();
    EXPECT_EQ(fieldText(ContractField::Company), u"Stadtwerke Nord"_s);
    EXPECT_EQ(fieldText(ContractField::Email), u"kontakt@sw-nord.de"_s);
    EXPECT_EQ(fieldText(ContractField::NoticeDays), QString());
    EXPECT_EQ(status(1), u"1"_s);
    EXPECT_EQ(status(3), u"3"_s);
    EXPECT_FALSE(window().data().isNewRecord());
}

TEST_F(StartSequenceTest, EmptyContractFileMeansNoRecordsButNoNewRecordMode) {
    writeContractFile("");
    start();
    EXPECT_EQ(fieldText(ContractField::NoticeDays), QString());
    EXPECT_EQ(status(1), u"0"_s);
    EXPECT_EQ(status(3), u"0"_s);
    EXPECT_FALSE(window().data().isNewRecord());
}

struct AutoExtendCase {
    const char* line3;
    bool on;
};

class AutoExtendSetting : public StartSequenceTest,
                          public ::testing::WithParamInterface<AutoExtendCase> {};

TEST_P(AutoExtendSetting, IsOnOnlyForTrimmedTrue) {
    QByteArray plain = "Host\r\nPass\r\nUser\r\n" + QByteArray(GetParam().line3) + "\r\nnone\r\n";
    writeSettings(EncodeString(kKey, plain));
    start();
    EXPECT_EQ(window().autoExtend(), GetParam().on) << GetParam().line3;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AutoExtendSetting,
    ::testing::Values(AutoExtendCase{"True", true}, AutoExtendCase{"True ", true},
                      AutoExtendCase{" True\t", true}, AutoExtendCase{"true", false},
                      AutoExtendCase{"False", false}, AutoExtendCase{"", false}));

TEST_F(StartSequenceTest, ThunderbirdOnThePathBecomesTheMailProgramInTheEncipheredSettings) {
    putThunderbirdOnPath();
    writeSettings("alt\r\n Pass \r\nUser\r\nTrue \r\n  none \r\n");
    start();

    const QString thunderbird = binFolder() + u"/thunderbird"_s;
    EXPECT_EQ(window().mailProgram(), thunderbird);
    const QByteArray stored = readWholeFile(settingsFile());
    EXPECT_TRUE(IsEnciphered(Windows1252::toUnicode(stored)));
    EXPECT_EQ(fileMode(settingsFile()), 0600);
    EXPECT_EQ(ReadSettings(settingsFile(), kKey).lines,
              QStringList({thunderbird, u" Pass "_s, u"User"_s, u"True"_s, u"none"_s, u""_s, u""_s,
                           u""_s, u""_s}));
    EXPECT_TRUE(window().autoExtend());
}

TEST_F(StartSequenceTest, WithoutThunderbirdTheSettingsFileIsNeitherCreatedNorChanged) {
    start();
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));

    const QByteArray plain("/usr/bin/evolution\r\n\r\n\r\nTrue\r\n");
    writeSettings(plain);
    restart();
    EXPECT_EQ(window().mailProgram(), u"/usr/bin/evolution"_s);
    EXPECT_EQ(readWholeFile(settingsFile()), plain);
}

// A settings file that cannot be read may hold the start password: the start never goes on.
// So may one of megabytes, which is no settings file the program wrote: it is not even read.
TEST_F(StartSequenceTest, UnreadableSettingsAreReportedAndEndTheStart) {
    for (const bool tooLarge : {false, true}) {
        if (tooLarge) {
            QDir().rmdir(settingsFile());
            writeWholeFile(settingsFile(), QByteArray(1024 * 1024 + 1, 'x'));
        } else {
            QDir().mkpath(settingsFile());
        }
        writeContractFile("A;;a@b.de\r\n");
        dialogs.shown.clear();
        start();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Error);
        EXPECT_TRUE(dialogs.shown[0].text.contains(settingsFile()));
        EXPECT_EQ(tooLarge, dialogs.shown[0].text.contains(u"höchstens 1.048.576 Byte"_s))
            << dialogs.shown[0].text.toStdString();
        EXPECT_EQ(startResult, MainWindow::StartResult::Failed);
        EXPECT_EQ(fieldText(ContractField::Company), QString());
    }
}

// Whole temporary copies of killed saves are gone after the next start.
TEST_F(StartSequenceTest, LeftoversOfInterruptedSavesAreRemoved) {
    writeContractFile("A;;a@b.de\r\n");
    writeWholeFile(contractFile() + u".Ab3xY9"_s, "B;;b@x.de\r\n");
    writeWholeFile(dataDir() + u"kalvenor-termine.ics.q7RtZ1"_s, "BEGIN:VCALENDAR\r\n");
    writeWholeFile(dataDir() + u".kalvenor-lumbackup20261215.zip"_s, "PK");
    writeWholeFile(dataDir() + u"rechnung.pdf.entwurf"_s, "kept");
    start();
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({u"kalvenor.csv"_s, u"rechnung.pdf.entwurf"_s}));
}

} // namespace
