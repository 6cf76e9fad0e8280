#include "support/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class Navigation : public MainWindowFixture {
  protected:
    void startWith(int records) {
        QByteArray lines;
        for (int i = 1; i <= records; ++i)
            lines += "R" + QByteArray::number(i) + ";;r" + QByteArray::number(i) + "@x.de\r\n";
        writeContractFile(lines);
        start();
    }
    QString shownCompany() const { return fieldText(ContractField::Company); }
};

TEST_F(Navigation, StopsAtBothEndsWithANotice) {
    startWith(3);
    click("ButtonBack");
    EXPECT_EQ(dialogs.texts(), QStringList{u"Erster Datensatz"_s});
    EXPECT_EQ(dialogs.shown[0].caption, u"Kalvenor"_s);
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(shownCompany(), u"R1"_s);

    click("ButtonLast");
    EXPECT_EQ(shownCompany(), u"R3"_s);
    EXPECT_EQ(status(1), u"3"_s);
    click("ButtonNext");
    EXPECT_EQ(dialogs.texts().last(), u"Letzter Datensatz"_s);
    EXPECT_EQ(shownCompany(), u"R3"_s);

    click("ButtonFirst");
    click("ButtonNext");
    EXPECT_EQ(shownCompany(), u"R2"_s);
    EXPECT_EQ(dialogs.shown.size(), 2);
}

TEST_F(Navigation, EmptyListIgnoresTheButtons) {
    start();
    for (const char* button : {"ButtonFirst", "ButtonBack", "ButtonNext", "ButtonLast"})
        click(button);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Navigation, LeavingAnUntouchedNewRecordAsksAndAnIncompleteSaveStoresNothing) {
    startWith(2);
    click("ButtonClear");
    EXPECT_EQ(status(1), u"1"_s); // the status bar stays as it was
    dialogs.yesNoAnswers = {true};
    click("ButtonBack");
    EXPECT_EQ(dialogs.texts(),
              QStringList({u"Änderungen speichern?"_s,
                           u"Datensatz unvollständig!\nEs fehlt: Unternehmen, E-Mail"_s}));
    EXPECT_TRUE(window().data().isNewRecord()); // the new record stays to be filled in
    EXPECT_EQ(shownCompany(), QString());
    EXPECT_EQ(contractBytes(), QByteArray("R1;;r1@x.de\r\nR2;;r2@x.de\r\n"));
}

// A contract without an e-mail address, as every row of a bank's CSV is: "Ja" to the save
// question names what is missing and keeps the typed change shown; the step that asked stops.
class IncompleteRecord : public Navigation,
                         public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(IncompleteRecord, YesKeepsTheTypedChangeAndTheStepStops) {
    const auto [button, closing] = GetParam();
    writeContractFile("R1;;;\r\nR2;;r2@x.de\r\n");
    start();
    typeInto(ContractField::Street, u"Hauptweg 7"_s);
    dialogs.yesNoAnswers = {true};
    if (closing)
        EXPECT_FALSE(window().close());
    else
        click(button);
    EXPECT_EQ(dialogs.texts(), QStringList({u"Änderungen speichern?"_s,
                                            u"Datensatz unvollständig!\nEs fehlt: E-Mail"_s}));
    EXPECT_EQ(dialogs.shown[1].icon, MessageIcon::Warning);
    EXPECT_EQ(shownCompany(), u"R1"_s);
    EXPECT_EQ(fieldText(ContractField::Street), u"Hauptweg 7"_s);
    EXPECT_TRUE(window().data().isModified());
    EXPECT_EQ(status(1), u"1"_s);
    EXPECT_EQ(contractBytes(), QByteArray("R1;;;\r\nR2;;r2@x.de\r\n"));

    // Once the address is there, the same step saves and goes on.
    typeInto(ContractField::Email, u"r1@x.de"_s);
    dialogs.yesNoAnswers = {true};
    if (closing)
        EXPECT_TRUE(window().close());
    else
        click(button);
    EXPECT_TRUE(contractBytes().startsWith("R1;Hauptweg 7;r1@x.de;"));
    if (!closing) {
        EXPECT_EQ(shownCompany(), u"R2"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, IncompleteRecord,
                         ::testing::Values(std::pair{"ButtonNext", false},
                                           std::pair{"ButtonLast", false}, std::pair{"", true}));

TEST_F(Navigation, NewRecordSavedOnTheQuestionStaysShownAsTheLast) {
    startWith(2);
    click("ButtonClear");
    typeInto(ContractField::Company, u"Neu"_s);
    typeInto(ContractField::Email, u"neu@x.de"_s);
    dialogs.yesNoAnswers = {true};
    click("ButtonNext");
    // Without a contract end the preset cancellation date is nobody's deadline: not stored.
    EXPECT_EQ(dialogs.texts(),
              QStringList({u"Änderungen speichern?"_s,
                           u"Ohne Vertragsende berechnet Kalvenor keinen Kündigungstermin."_s,
                           u"Letzter Datensatz"_s}));
    EXPECT_TRUE(
        contractBytes().endsWith("\r\nNeu;;neu@x.de;15.12.2026;;;;;;;;;365;;;;;Zusatzinfo\r\n"));
    EXPECT_EQ(fieldText(ContractField::CancelDate), QString());
    EXPECT_EQ(shownCompany(), u"Neu"_s);
    EXPECT_EQ(status(1), u"3"_s);
    EXPECT_EQ(status(3), u"3"_s);
}

TEST_F(Navigation, TypingIntoTheExtraFieldBringsTheQuestionAndNoKeepsTheFile) {
    startWith(2);
    typeInto(ContractField::ExtraInfo, u"x"_s);
    dialogs.yesNoAnswers = {false};
    click("ButtonNext");
    EXPECT_EQ(dialogs.texts(), QStringList{u"Änderungen speichern?"_s});
    EXPECT_EQ(shownCompany(), u"R2"_s);
    EXPECT_FALSE(window().data().isModified());
    EXPECT_EQ(contractBytes(), QByteArray("R1;;r1@x.de\r\nR2;;r2@x.de\r\n"));
}

TEST_F(Navigation, DeletingRecordFiveOfEightShowsTheFirstAsStored) {
    startWith(8);
    for (int i = 0; i < 4; ++i)
        click("ButtonNext");
    ASSERT_EQ(shownCompany(), u"R5"_s);
    dialogs.yesNoAnswers = {true};
    click("ToolButtonDel");
    EXPECT_EQ(dialogs.texts(), QStringList{u"Datensatz löschen?"_s});
    EXPECT_EQ(contractBytes().count('\n'), 7);
    EXPECT_FALSE(contractBytes().contains("R5;"));
    EXPECT_EQ(shownCompany(), u"R1"_s);
    EXPECT_EQ(status(1), u"1"_s);
    EXPECT_EQ(status(3), u"7"_s);
    click("ButtonNext"); // no question: record 1 counts as unchanged
    EXPECT_EQ(shownCompany(), u"R2"_s);
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(Navigation, DeletingTheOnlyRecordLeavesAnEmptyFileAndTheDefaults) {
    startWith(1);
    dialogs.yesNoAnswers = {true};
    click("ToolButtonDel");
    EXPECT_EQ(contractBytes(), QByteArray());
    EXPECT_EQ(shownCompany(), QString());
    EXPECT_EQ(fieldText(ContractField::NoticeDays), u"365"_s);
    EXPECT_EQ(status(3), u"0"_s);
    EXPECT_FALSE(window().data().isNewRecord());
}

TEST_F(Navigation, DeletingAnUnsavedNewRecordRemovesNoLine) {
    startWith(2);
    click("ButtonNext");
    click("ButtonClear");
    dialogs.yesNoAnswers = {true};
    click("ToolButtonDel");
    EXPECT_EQ(contractBytes(), QByteArray("R1;;r1@x.de\r\nR2;;r2@x.de\r\n"));
    EXPECT_EQ(shownCompany(), u"R1"_s);
    EXPECT_FALSE(window().data().isNewRecord());
    EXPECT_FALSE(window().data().isModified());
}

TEST_F(Navigation, DeleteAnsweredNoOrFailingKeepsEverything) {
    startWith(2);
    dialogs.yesNoAnswers = {false};
    click("ToolButtonDel");
    EXPECT_EQ(contractBytes().count('\n'), 2);

    QFile::remove(contractFile());
    QDir().mkpath(contractFile());
    dialogs.yesNoAnswers = {true};
    click("ToolButtonDel");
    EXPECT_EQ(dialogs.shown.last().icon, MessageIcon::Error);
    EXPECT_EQ(window().data().count(), 2);
    EXPECT_EQ(shownCompany(), u"R1"_s);
}

} // namespace
