#include "app/MainWindowControls.h"
#include "app/NoticePeriodDialog.h"
#include "app/TermDialog.h"
#include "history/HistoryStore.h"
#include "lifecycle/CancellationCourse.h"
#include "settings/Cipher.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "widgets/ClickableLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The text of the ticked quick choice; empty when none is ticked.
QString tickedChoice(const NoticePeriodDialog* picker) {
    for (const QRadioButton* radio : picker->findChildren<QRadioButton*>()) {
        if (radio->isChecked())
            return radio->text();
    }
    return {};
}

// WCAG's contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

class Deadlines : public MainWindowFixture {
  protected:
    QColor cancelDateColour() const {
        return field(ContractField::CancelDate)->palette().color(QPalette::Text);
    }
    void extendWith(std::function<void(TermDialog*)> act) {
        whenModalShown<TermDialog>(std::move(act));
        click("ButtonCalc");
    }
    void pickNotice(std::function<void(NoticePeriodDialog*)> act) {
        whenModalShown<NoticePeriodDialog>(std::move(act));
        QTest::mouseClick(control<ClickableLabel>(window(), "LabelFrist"), Qt::LeftButton);
    }
    void autoExtendOn() {
        QDir().mkpath(dataDir());
        writeWholeFile(settingsFile(), EncodeString("kRamfolpesu", "\r\n\r\n\r\nTrue\r\n"));
    }
};

TEST_F(Deadlines, NoticePickerFillsTheNoticePeriodAndRecomputes) {
    writeContractFile("A;;a@b.de;01.04.2024;;;;;;;;;90;;;31.03.2025\r\n");
    start();
    pickNotice([](NoticePeriodDialog* picker) {
        EXPECT_EQ(picker->windowTitle(), u"FormTage"_s);
        // The contract's own 90 days, which no quick choice gives.
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"90"_s);
        EXPECT_EQ(tickedChoice(picker), QString());
        picker->selectItem(NoticePeriodDialog::ThreeMonths);
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"108"_s);
        QTest::mouseClick(control<QPushButton>(*picker, "Button1"), Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::NoticeDays), u"108"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"06.12.2024"_s);
    EXPECT_EQ(cancelDateColour(), QColor(128, 0, 0));
    EXPECT_TRUE(window().data().isModified());

    // The stored 108 days are a quick choice's: it is ticked. "Schliessen" empties the days and
    // changes nothing.
    pickNotice([](NoticePeriodDialog* picker) {
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"108"_s);
        EXPECT_EQ(tickedChoice(picker), u"3 Monate"_s);
        QTest::mouseClick(control<QPushButton>(*picker, "Button2"), Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::NoticeDays), u"108"_s);
}

// The period as the contract states it: the days from the deadline to the end become the
// notice period, so the cancellation date lies one week before the deadline.
TEST_F(Deadlines, NoticePeriodInMonthsGivesTheDaysToTheContractEnd) {
    writeContractFile("A;;a@b.de;01.07.2026;;;;;;;;;30;;;30.06.2027\r\n");
    start();
    pickNotice([](NoticePeriodDialog* picker) {
        EXPECT_TRUE(control<QSpinBox>(*picker, "SpinPeriod")->isEnabled());
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"30"_s);
        picker->selectItem(NoticePeriodDialog::OneMonth);
        EXPECT_EQ(tickedChoice(picker), u"1 Monat"_s);
        control<QSpinBox>(*picker, "SpinPeriod")->setValue(2);
        EXPECT_EQ(tickedChoice(picker), QString()) << "the months row set the days";
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"61"_s); // 30.04.2027
        control<QSpinBox>(*picker, "SpinPeriod")->setValue(3);
        QTest::keyClick(control<QComboBox>(*picker, "ComboAnchor"),
                        Qt::Key_Down); // "zum Monatsende"
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"91"_s);
        EXPECT_EQ(control<QLabel>(*picker, "LabelPeriodDays")->text(),
                  u"Eingang bis 31.03.2027: 91 Tage bis zum Vertragsende"_s);
        QTest::mouseClick(control<QPushButton>(*picker, "Button1"), Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::NoticeDays), u"91"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"24.03.2027"_s);

    // A radio item puts its days back; the line keeps its choice for the next time, the days
    // field shows the stored days.
    pickNotice([](NoticePeriodDialog* picker) {
        EXPECT_EQ(picker->period().text(), u"3 Monate zum Monatsende"_s);
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"91"_s);
        EXPECT_EQ(tickedChoice(picker), QString());
        QTest::mouseClick(control<QPushButton>(*picker, "ButtonPeriod"), Qt::LeftButton);
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"91"_s);
        picker->selectItem(NoticePeriodDialog::SixWeeks);
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"54"_s);
        picker->setPeriod({6, NoticePeriod::Unit::Weeks, NoticePeriod::Anchor::QuarterEnd});
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"42"_s); // 19.05.2027
        QTest::mouseClick(control<QPushButton>(*picker, "Button1"), Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"12.05.2027"_s);
}

// A contract ending in mid-month: "zum Monatsende" counts back from the last month end before it.
TEST_F(Deadlines, NoticePeriodToAMonthEndCountsFromTheLastOneBeforeAMidMonthEnd) {
    writeContractFile("A;;a@b.de;16.05.2026;;;;;;;;;30;;;15.05.2027\r\n");
    start();
    pickNotice([](NoticePeriodDialog* picker) {
        picker->setPeriod({1, NoticePeriod::Unit::Months, NoticePeriod::Anchor::MonthEnd});
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"45"_s);
        EXPECT_EQ(control<QLabel>(*picker, "LabelPeriodDays")->text(),
                  u"Eingang bis 31.03.2027: 45 Tage bis zum Vertragsende"_s);
        picker->setPeriod({2, NoticePeriod::Unit::Months, NoticePeriod::Anchor::MonthEnd});
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"76"_s);
        QTest::mouseClick(control<QPushButton>(*picker, "Button1"), Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::NoticeDays), u"76"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"21.02.2027"_s);
}

TEST_F(Deadlines, NoticePeriodInMonthsNeedsAReadableEnd) {
    writeContractFile("A;;a@b.de;01.07.2026;;;;;;;;;30;;;Mitte 2027\r\n");
    start();
    pickNotice([](NoticePeriodDialog* picker) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 control<QSpinBox>(*picker, "SpinPeriod"), control<QComboBox>(*picker, "ComboUnit"),
                 control<QComboBox>(*picker, "ComboAnchor"),
                 control<QPushButton>(*picker, "ButtonPeriod")})
            EXPECT_FALSE(control->isEnabled());
        EXPECT_EQ(control<QLabel>(*picker, "LabelPeriodDays")->text(),
                  u"Ohne lesbares Vertragsende lässt sich keine Frist in Monaten oder Wochen "
                  "berechnen."_s);
        // Readable: normal text, at least 4.5:1 against its background (WCAG AA).
        EXPECT_TRUE(control<QLabel>(*picker, "LabelPeriodDays")->isEnabled());
        const QPalette colours = control<QLabel>(*picker, "LabelPeriodDays")->palette();
        EXPECT_GE(contrast(colours.color(QPalette::Active, QPalette::WindowText),
                           colours.color(QPalette::Active, QPalette::Window)),
                  4.5);
        EXPECT_EQ(control<QLineEdit>(*picker, "EditDays")->text(), u"30"_s);
        QTest::mouseClick(control<QPushButton>(*picker, "Button2"), Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::NoticeDays), u"30"_s);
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
    extendWith([](TermDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), u"Datum"_s);
        EXPECT_EQ(control<QLineEdit>(*dialog, "EditStart")->text(), u"01.01.2025"_s);
        EXPECT_EQ(control<QLineEdit>(*dialog, "EditEnde")->text(), QString());
        dialog->selectItem(TermDialog::TwoYears);
        EXPECT_EQ(control<QLineEdit>(*dialog, "EditTage")->text(), u"730"_s);
        QTest::mouseClick(control<QPushButton>(*dialog, "ButtonCalc"), Qt::LeftButton);
        EXPECT_EQ(control<QLineEdit>(*dialog, "EditEnde")->text(), u"01.01.2027"_s);
        QTest::mouseClick(control<QPushButton>(*dialog, "ButtonResume"), Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::StartDate), u"01.01.2025"_s);
    EXPECT_EQ(fieldText(ContractField::EndDate), u"01.01.2027"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"25.11.2026"_s);
    EXPECT_TRUE(window().data().isModified());

    // The term is kept for the next opening; cancelling changes nothing.
    extendWith([](TermDialog* dialog) {
        EXPECT_EQ(dialog->selectedItem(), TermDialog::TwoYears);
        EXPECT_EQ(control<QLineEdit>(*dialog, "EditTage")->text(), u"730"_s);
        QTest::mouseClick(control<QPushButton>(*dialog, "ButtonClose"), Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::EndDate), u"01.01.2027"_s);
}

TEST_F(Deadlines, ExtensionOfAPassedYearStartsInThisYear) {
    writeContractFile("A;;a@b.de;01.01.2023;;;;;;;;;30;;;31.12.2023\r\n");
    start();
    extendWith([](TermDialog* dialog) {
        EXPECT_EQ(control<QLineEdit>(*dialog, "EditStart")->text(), u"01.01.2026"_s);
        dialog->selectItem(TermDialog::Other);
        control<QLineEdit>(*dialog, "EditTage")->setText(u"100"_s);
        QTest::mouseClick(control<QPushButton>(*dialog, "ButtonCalc"), Qt::LeftButton);
        EXPECT_EQ(control<QLineEdit>(*dialog, "EditEnde")->text(), u"10.04.2026"_s);
        dialog->reject();
    });
    EXPECT_EQ(fieldText(ContractField::StartDate), u"01.01.2023"_s);
    EXPECT_FALSE(window().data().isModified());
}

TEST_F(Deadlines, TermDialogReportsDatesItCannotRead) {
    writeContractFile("A;;a@b.de;Januar;;;;;;;;;30\r\n");
    start();
    extendWith([](TermDialog* dialog) {
        QTest::mouseClick(control<QPushButton>(*dialog, "ButtonCalc"), Qt::LeftButton);
        EXPECT_EQ(control<QLineEdit>(*dialog, "EditEnde")->text(), QString());
        // "Übernehmen" never takes an empty end: it reports and keeps the dialog open.
        QTest::mouseClick(control<QPushButton>(*dialog, "ButtonResume"), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        QTest::mouseClick(control<QPushButton>(*dialog, "ButtonClose"), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.texts(),
              QStringList({u"Konvertierungsfehler!"_s, u"Konvertierungsfehler!"_s}));
    EXPECT_EQ(fieldText(ContractField::EndDate), QString());
    EXPECT_FALSE(window().data().isModified());
}

// "Übernehmen" without "Aktualisieren" calculates the end; an end the user typed is kept.
TEST_F(Deadlines, TakingATermOverCalculatesAnEmptyEnd) {
    writeContractFile("A;;a@b.de;01.01.2026;31.12.2026;;;;;;;;30;;;31.12.2026\r\n");
    start();
    extendWith([](TermDialog* dialog) {
        dialog->selectItem(TermDialog::TwoYears);
        QTest::mouseClick(control<QPushButton>(*dialog, "ButtonResume"), Qt::LeftButton);
    });
    EXPECT_TRUE(dialogs.texts().isEmpty());
    const QString calculated = fieldText(ContractField::EndDate);
    EXPECT_FALSE(calculated.isEmpty());
    EXPECT_NE(calculated, u"31.12.2026"_s);

    extendWith([](TermDialog* dialog) {
        control<QLineEdit>(*dialog, "EditEnde")->setText(u"30.06.2029"_s);
        QTest::mouseClick(control<QPushButton>(*dialog, "ButtonResume"), Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::EndDate), u"30.06.2029"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"24.05.2029"_s);
}

// A typed contract end or notice period never leaves a stale cancellation date behind: it is
// recalculated when the field is left, and before a save, a move and quitting, since the tool
// buttons take no focus.
class StaleCancelDate : public Deadlines,
                        public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(StaleCancelDate, IsRecalculatedBeforeTheRecordIsLeftOrSaved) {
    writeContractFile("A;;a@b.de;01.01.2026;31.12.2026;;;;;;;;30;;;31.12.2026\r\n"
                      "B;;b@x.de;;;;;;;;;;30;;;\r\n");
    start();
    const QString how = QString::fromLatin1(GetParam().first);
    window().show();
    QApplication::setActiveWindow(&window());
    QLineEdit* end = field(ContractField::EndDate);
    end->setFocus();
    end->selectAll();
    QTest::keyClicks(end, u"30.06.2027"_s);
    if (how == u"leave"_s) {
        field(ContractField::Street)->setFocus();
        EXPECT_EQ(fieldText(ContractField::CancelDate), u"24.05.2027"_s);
        return;
    }
    if (how != u"save"_s)
        dialogs.yesNoAnswers = {true}; // "Änderungen speichern?"
    if (how == u"save"_s)
        click("ButtonSave");
    else if (how == u"move"_s)
        click("ButtonNext");
    else
        window().close();
    EXPECT_TRUE(contractBytes().startsWith("A;;a@b.de;01.01.2026;24.05.2027;"))
        << contractBytes().constData();
}

INSTANTIATE_TEST_SUITE_P(Ways, StaleCancelDate,
                         ::testing::Values(std::pair{"leave", 0}, std::pair{"save", 0},
                                           std::pair{"move", 0}, std::pair{"quit", 0}),
                         [](const auto& info) { return std::string(info.param.first); });

// A mistyped end or notice keeps the old cancellation date, but never silently: the date is
// framed red with the reason, the status bar says it, and a save asks once; No keeps the record
// unsaved and shown, also when the save was asked for by moving on.
struct UnreadableBasis {
    const char* name;
    ContractField field;
    const char* typed;
    const char* message;
};

class UnreadableDeadlineBasis : public Deadlines,
                                public ::testing::WithParamInterface<UnreadableBasis> {};

TEST_P(UnreadableDeadlineBasis, IsSaidAndASaveAsksOnce) {
    const UnreadableBasis& c = GetParam();
    const QByteArray file = "A;;a@b.de;01.01.2026;31.12.2026;;;;;;;;30;;;31.12.2026\r\n"
                            "B;;b@x.de;;;;;;;;;;30;;;\r\n";
    writeContractFile(file);
    start();
    window().show();
    QApplication::setActiveWindow(&window());
    QLineEdit* edit = field(c.field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(c.typed));
    field(ContractField::Street)->setFocus(); // leaving the field recalculates
    QLineEdit* cancel = field(ContractField::CancelDate);
    EXPECT_EQ(cancel->text(), u"31.12.2026"_s) << "kept, not cleared";
    EXPECT_TRUE(cancel->styleSheet().contains(u"border"_s));
    EXPECT_TRUE(cancel->toolTip().startsWith(QString::fromUtf8(c.message)))
        << cancel->toolTip().toStdString();
    EXPECT_EQ(status(MainStatus::Message), QString::fromUtf8(c.message));

    dialogs.yesNoAnswers = {false}; // "Trotzdem speichern?"
    click("ButtonSave");
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().constFirst().endsWith(u"Trotzdem speichern?"_s));
    EXPECT_EQ(contractBytes(), file);
    EXPECT_TRUE(window().data().isModified());

    dialogs.yesNoAnswers = {true, false}; // "Änderungen speichern?", "Trotzdem speichern?"
    click("ButtonNext");
    EXPECT_EQ(dialogs.texts().size(), 3);
    EXPECT_EQ(status(1), u"1"_s) << "the record stays shown";
    EXPECT_EQ(fieldText(c.field), QString::fromUtf8(c.typed));
    EXPECT_EQ(contractBytes(), file);

    dialogs.yesNoAnswers = {true};
    click("ButtonSave");
    EXPECT_EQ(dialogs.texts().size(), 4);
    EXPECT_TRUE(contractBytes().contains(c.typed));
    EXPECT_TRUE(contractBytes().startsWith("A;;a@b.de;01.01.2026;31.12.2026;"))
        << "saved with the cancellation date it had";

    // Corrected, the date follows again and the frame goes.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, c.field == ContractField::EndDate ? u"30.06.2027"_s : u"30"_s);
    field(ContractField::Street)->setFocus();
    EXPECT_TRUE(cancel->styleSheet().isEmpty());
    EXPECT_TRUE(status(MainStatus::Message).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UnreadableDeadlineBasis,
    ::testing::Values(
        UnreadableBasis{"End", ContractField::EndDate, "31.02.2027",
                        "Vertragsende ist kein gültiges Datum – Kündigungstermin nicht neu "
                        "berechnet"},
        UnreadableBasis{"Notice", ContractField::NoticeDays, "drei",
                        "Kündigungsfrist ist keine Zahl von Tagen – Kündigungstermin nicht neu "
                        "berechnet"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Deadlines, AutomaticExtensionMovesAPassedEndIntoThisYear) {
    autoExtendOn();
    writeContractFile("A;;a@b.de;01.03.2022;01.01.2023;;;;;;;;30;;;28.02.2023\r\n");
    start();
    EXPECT_EQ(fieldText(ContractField::StartDate), u"01.03.2022"_s);
    EXPECT_EQ(fieldText(ContractField::EndDate), u"28.02.2026"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"22.01.2026"_s);
    EXPECT_TRUE(window().data().isModified());
    EXPECT_EQ(contractBytes(),
              QByteArray("A;;a@b.de;01.03.2022;01.01.2023;;;;;;;;30;;;28.02.2023\r\n"));
}

// A notice that cannot be read: the end moves, the old cancellation date stays and says why.
TEST_F(Deadlines, AutomaticExtensionWithAnUnreadableNoticeKeepsTheDateAndSaysSo) {
    autoExtendOn();
    writeContractFile("A;;a@b.de;01.03.2022;01.01.2023;;;;;;;;drei;;;28.02.2023\r\n");
    start();
    EXPECT_EQ(fieldText(ContractField::EndDate), u"28.02.2026"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"01.01.2023"_s);
    EXPECT_TRUE(field(ContractField::CancelDate)
                    ->toolTip()
                    .startsWith(u"Kündigungsfrist ist keine Zahl von Tagen"_s));
    EXPECT_FALSE(window().data().isModified());
}

TEST_F(Deadlines, AutomaticExtensionLeavesRecordsWithoutAPassedEndAlone) {
    autoExtendOn();
    writeContractFile(
        "A;;a@b.de;01.03.2022;01.01.2023;;;;;;;;30\r\nB;;b@x.de;;;;;;;;;;30;;;31.12.2027\r\n");
    start();
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"01.01.2023"_s);
    EXPECT_FALSE(window().data().isModified());
    click("ButtonNext");
    EXPECT_EQ(fieldText(ContractField::CancelDate), QString());
    EXPECT_FALSE(window().data().isModified());
}

// The year roll is an extension: saved, it is recorded in the Vertragsakte. A contract whose
// cancellation was confirmed and has ended is not moved into this year.
TEST_F(Deadlines, AutomaticExtensionIsRecordedAndLeavesAnEndedContractAlone) {
    autoExtendOn();
    writeContractFile("A;;a@b.de;01.03.2022;01.01.2023;;;;;;;;30;;A-1;28.02.2023\r\n"
                      "B;;b@x.de;01.03.2022;01.01.2023;;;;;;;;30;;B-1;28.02.2023\r\n");
    {
        HistoryStore store(dataDir() + HistoryStore::fileName());
        const ContractIdentity b{u"B"_s, u"B-1"_s, 1};
        ASSERT_TRUE(store.addEvent(b, {.kind = EventKind::Sent,
                                       .day = QDate(2022, 12, 20),
                                       .endAsked = QDate(2023, 2, 28),
                                       .way = SendingWay::Letter}));
        ASSERT_TRUE(store.addEvent(b, {.kind = EventKind::Confirmed, .day = QDate(2023, 1, 5)}));
    }
    start();
    EXPECT_EQ(fieldText(ContractField::EndDate), u"28.02.2026"_s);
    click("ButtonSave");
    const QList<ContractEvent> events = history().events({u"A"_s, u"A-1"_s, 1});
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].kind, EventKind::Extended);
    EXPECT_EQ(events[0].previousEnd, QDate(2023, 2, 28));
    EXPECT_EQ(events[0].newEnd, QDate(2026, 2, 28));
    EXPECT_EQ(detailsText(events[0], DateText::Form::Fixed), u"Vertragsende 28.02.2023 → 28.02.2026"_s);
    EXPECT_EQ(events[0].day, QDate(2026, 12, 15));

    click("ButtonNext");
    EXPECT_EQ(fieldText(ContractField::EndDate), u"28.02.2023"_s);
    EXPECT_FALSE(window().data().isModified());
    EXPECT_EQ(status(MainStatus::Message), u"Beendet am 28.02.2023"_s);
}

// Only a contract end gives Kalvenor a cancellation date to calculate: the preset of a new
// record and a date calculated from an end typed and taken back again are not stored (said once);
// a date the user typed is the user's deadline and stays.
struct MadeUpDateCase {
    const char* name;
    const char* endTypedThenCleared; // typed into Vertragsende, then deleted again
    const char* cancelTyped;         // typed into Kündigungstermin
    const char* stored;              // the cancellation date as stored
};

class MadeUpCancelDate : public Deadlines, public ::testing::WithParamInterface<MadeUpDateCase> {};

TEST_P(MadeUpCancelDate, OnlyAnEnteredDateStandsWithoutAContractEnd) {
    const MadeUpDateCase& c = GetParam();
    start();
    typeInto(ContractField::Company, u"Neu"_s);
    typeInto(ContractField::Email, u"n@x.de"_s);
    if (*c.endTypedThenCleared) {
        typeInto(ContractField::EndDate, QString::fromUtf8(c.endTypedThenCleared));
        field(ContractField::EndDate)->editingFinished();
        ASSERT_NE(fieldText(ContractField::CancelDate), u"15.12.2027"_s);
        field(ContractField::EndDate)->selectAll();
        QTest::keyClick(field(ContractField::EndDate), Qt::Key_Delete);
        field(ContractField::EndDate)->editingFinished();
    }
    if (*c.cancelTyped) {
        field(ContractField::CancelDate)->selectAll();
        typeInto(ContractField::CancelDate, QString::fromUtf8(c.cancelTyped));
    }
    click("ButtonSave");
    const QString stored = QString::fromUtf8(c.stored);
    EXPECT_TRUE(contractBytes().startsWith("Neu;;n@x.de;15.12.2026;" + stored.toUtf8() + ';'))
        << contractBytes().toStdString();
    const QStringList said =
        stored.isEmpty()
            ? QStringList{u"Ohne Vertragsende berechnet Kalvenor keinen Kündigungstermin."_s}
            : QStringList();
    EXPECT_EQ(dialogs.texts(), said);
    EXPECT_EQ(fieldText(ContractField::CancelDate), stored);
    // Said once: the next save of the same contract stores it as it is, silently.
    typeInto(ContractField::Street, u"Weg 1"_s);
    click("ButtonSave");
    EXPECT_EQ(dialogs.texts(), said);
}

INSTANTIATE_TEST_SUITE_P(Dates, MadeUpCancelDate,
                         ::testing::Values(MadeUpDateCase{"Preset", "", "", ""},
                                           MadeUpDateCase{"CalculatedFromAnEndTakenBack",
                                                          "31.12.2027", "", ""},
                                           MadeUpDateCase{"Typed", "", "01.06.2027", "01.06.2027"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cancellation date follows the contract end as it is typed, not only when the field is
// left; what cannot be read yet is not called a problem before the field is left.
TEST_F(Deadlines, TheCancellationDateFollowsTheEndWhileItIsTyped) {
    writeContractFile("A;;a@b.de;01.01.2026;24.11.2026;;;;;;;;30;;A-1;31.12.2026;;\r\n");
    start();
    field(ContractField::EndDate)->selectAll();
    typeInto(ContractField::EndDate, u"31.12.202"_s); // "31.12.20" on the way is no day yet
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"24.11.2026"_s);
    EXPECT_EQ(status(MainStatus::Message), QString());
    typeInto(ContractField::EndDate, u"7"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"24.11.2027"_s);
    EXPECT_TRUE(window().data().isModified());
    // The notice period too.
    field(ContractField::NoticeDays)->selectAll();
    typeInto(ContractField::NoticeDays, u"60"_s);
    EXPECT_EQ(fieldText(ContractField::CancelDate), u"25.10.2027"_s);
}

} // namespace
