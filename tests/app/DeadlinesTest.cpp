#include "app/TFormKosten.h"
#include "app/TFormTage.h"
#include "settings/Cipher.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "widgets/ClickableLabel.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class Deadlines : public MainWindowFixture {
  protected:
    QColor cancelDateColour() const {
        return field(ContractField::CancelDate)->palette().color(QPalette::Text);
    }
    void extendWith(std::function<void(TFormKosten*)> act) {
        whenModalShown<TFormKosten>(std::move(act));
        click("ButtonCalc");
    }
    void pickNotice(std::function<void(TFormTage*)> act) {
        whenModalShown<TFormTage>(std::move(act));
        QTest::mouseClick(window().controls().LabelFrist, Qt::LeftButton);
    }
    void autoExtendOn() {
        QDir().mkpath(dataDir());
        writeWholeFile(settingsFile(), EncodeString("kRamfolpesu", "\r\n\r\n\r\nTrue\r\n"));
    }
};

TEST_F(Deadlines, NoticePickerFillsTheNoticePeriodAndRecomputes) {
    writeContractFile("A;;a@b.de;01.04.2024;;;;;;;;;90;;;31.03.2025\r\n");
    start();
    pickNotice([](TFormTage* picker) {
        EXPECT_EQ(picker->windowTitle(), u"FormTage"_s);
        EXPECT_EQ(picker->EditDays->text(), u"36"_s);
        picker->selectItem(TFormTage::ThreeMonths);
        EXPECT_EQ(picker->EditDays->text(), u"108"_s);
        QTest::mouseClick(picker->Button1, Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::NoticeDays), u"108"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"06.12.2024"_s);
    EXPECT_EQ(cancelDateColour(), QColor(128, 0, 0));
    EXPECT_TRUE(window().data().Modified);

    // The choice is kept; "Schliessen" empties the days and changes nothing.
    pickNotice([](TFormTage* picker) {
        EXPECT_EQ(picker->EditDays->text(), u"108"_s);
        QTest::mouseClick(picker->Button2, Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::NoticeDays), u"108"_s);
}

TEST_F(Deadlines, ExtensionNeedsANoticePeriod) {
    writeContractFile("A;;a@b.de;01.01.2026;;;;;;;;;;;;31.12.2026\r\n");
    start();
    click("ButtonCalc");
    EXPECT_EQ(dialogs.texts(), QStringList{u"Bitte Kündigungsfrist in Tagen angeben."_s});
    EXPECT_EQ(dialogs.shown[0].caption, u"Kalvenor"_s);
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Information);
}

TEST_F(Deadlines, AcceptedTermSetsStartEndAndCancellationDate) {
    writeContractFile("A;;a@b.de;01.01.2025;;;;;;;;;30;;;31.12.2026\r\n");
    start();
    extendWith([](TFormKosten* dialog) {
        EXPECT_EQ(dialog->windowTitle(), u"Datum"_s);
        EXPECT_EQ(dialog->EditStart->text(), u"01.01.2025"_s);
        EXPECT_EQ(dialog->EditEnde->text(), QString());
        dialog->selectItem(TFormKosten::TwoYears);
        EXPECT_EQ(dialog->EditTage->text(), u"730"_s);
        QTest::mouseClick(dialog->ButtonCalc, Qt::LeftButton);
        EXPECT_EQ(dialog->EditEnde->text(), u"01.01.2027"_s);
        QTest::mouseClick(dialog->ButtonResume, Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::StartDate), u"01.01.2025"_s);
    EXPECT_EQ(fieldText(ContractField::EndDate), u"01.01.2027"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"25.11.2026"_s);
    EXPECT_TRUE(window().data().Modified);

    // The term is kept for the next opening; cancelling changes nothing.
    extendWith([](TFormKosten* dialog) {
        EXPECT_EQ(dialog->selectedItem(), TFormKosten::TwoYears);
        EXPECT_EQ(dialog->EditTage->text(), u"730"_s);
        QTest::mouseClick(dialog->ButtonClose, Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::EndDate), u"01.01.2027"_s);
}

TEST_F(Deadlines, ExtensionOfAPassedYearStartsInThisYear) {
    writeContractFile("A;;a@b.de;01.01.2023;;;;;;;;;30;;;31.12.2023\r\n");
    start();
    extendWith([](TFormKosten* dialog) {
        EXPECT_EQ(dialog->EditStart->text(), u"01.01.2026"_s);
        dialog->selectItem(TFormKosten::Other);
        dialog->EditTage->setText(u"100"_s);
        QTest::mouseClick(dialog->ButtonCalc, Qt::LeftButton);
        EXPECT_EQ(dialog->EditEnde->text(), u"10.04.2026"_s);
        dialog->reject();
    });
    EXPECT_EQ(fieldText(ContractField::StartDate), u"01.01.2023"_s);
    EXPECT_FALSE(window().data().Modified);
}

TEST_F(Deadlines, TermDialogReportsDatesItCannotRead) {
    writeContractFile("A;;a@b.de;Januar;;;;;;;;;30\r\n");
    start();
    extendWith([](TFormKosten* dialog) {
        QTest::mouseClick(dialog->ButtonCalc, Qt::LeftButton);
        EXPECT_EQ(dialog->EditEnde->text(), QString());
        QTest::mouseClick(dialog->ButtonResume, Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.texts(), QStringList{u"Konvertierungsfehler!"_s});
    // "Übernehmen" takes the empty end as it stands.
    EXPECT_EQ(fieldText(ContractField::EndDate), QString());
}

TEST_F(Deadlines, AutomaticExtensionMovesAPassedEndIntoThisYear) {
    autoExtendOn();
    writeContractFile("A;;a@b.de;01.03.2022;01.01.2023;;;;;;;;30;;;28.02.2023\r\n");
    start();
    EXPECT_EQ(fieldText(ContractField::StartDate), u"01.03.2022"_s);
    EXPECT_EQ(fieldText(ContractField::EndDate), u"28.02.2026"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"22.01.2026"_s);
    EXPECT_TRUE(window().data().Modified);
    EXPECT_EQ(contractBytes(),
              QByteArray("A;;a@b.de;01.03.2022;01.01.2023;;;;;;;;30;;;28.02.2023\r\n"));
}

TEST_F(Deadlines, AutomaticExtensionLeavesRecordsWithoutAPassedEndAlone) {
    autoExtendOn();
    writeContractFile(
        "A;;a@b.de;01.03.2022;01.01.2023;;;;;;;;30\r\nB;;b@x.de;;;;;;;;;;30;;;31.12.2027\r\n");
    start();
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"01.01.2023"_s);
    EXPECT_FALSE(window().data().Modified);
    click("ButtonNext");
    EXPECT_EQ(fieldText(ContractField::CancelDate), QString());
    EXPECT_FALSE(window().data().Modified);
}

} // namespace
