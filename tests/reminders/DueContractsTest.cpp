#include "reminders/DueContracts.h"

#include "common/TextHelpers.h"
#include "reminders/ReminderNotice.h"
#include "support/GermanDesktop.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Reminders::DueList;
using Reminders::findDueContracts;

namespace {

const QDate kToday(2026, 12, 15);

struct Contract {
    QString company;
    QString cancel;
    QString end;
    QString notice;
    QString type = u"Strom"_s;
    QString number = u"K-1"_s;
};

QString lineOf(const Contract& c) {
    ContractRecord record;
    record[ContractField::Company] = c.company;
    record[ContractField::Email] = u"post@example.de"_s;
    record[ContractField::CancelDate] = c.cancel;
    record[ContractField::EndDate] = c.end;
    record[ContractField::NoticeDays] = c.notice;
    record[ContractField::ContractType] = c.type;
    record[ContractField::ContractNo] = c.number;
    return record.toLine();
}

LineStore storeOf(const QList<Contract>& contracts) {
    QStringList lines;
    for (const Contract& c : contracts)
        lines.append(lineOf(c));
    return LineStore::fromLines(lines);
}

struct SelectionCase {
    const char* name;
    Contract contract;
    bool autoExtend;
    // "due", "late", "none" (not listed) or "without" (no valid cancellation date)
    const char* expected;
    qint64 daysLeft;
};

void PrintTo(const SelectionCase& c, std::ostream* out) {
    *out << c.name;
}

class DueSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(DueSelection, ListsTheContractWhenItNeedsAction) {
    const SelectionCase& c = GetParam();
    const DueList list = findDueContracts(storeOf({c.contract}), {kToday, 30, c.autoExtend});
    const std::string expected = c.expected;
    if (expected == "without") {
        EXPECT_TRUE(list.due.isEmpty());
        ASSERT_EQ(list.withoutDate.size(), 1);
        return;
    }
    EXPECT_TRUE(list.withoutDate.isEmpty());
    if (expected == "none") {
        EXPECT_TRUE(list.due.isEmpty());
        return;
    }
    ASSERT_EQ(list.due.size(), 1);
    EXPECT_EQ(list.due[0].late, expected == "late");
    EXPECT_EQ(list.due[0].daysLeft, c.daysLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DueSelection,
    ::testing::Values(
        SelectionCase{"today", {u"A"_s, u"15.12.2026"_s, u"31.03.2027"_s}, false, "due", 0},
        SelectionCase{"lastDayAhead", {u"A"_s, u"14.01.2027"_s, u"30.04.2027"_s}, false, "due", 30},
        SelectionCase{"oneDayTooFar", {u"A"_s, u"15.01.2027"_s, u"30.04.2027"_s}, false, "none", 0},
        SelectionCase{
            "passedEndAhead", {u"A"_s, u"01.12.2026"_s, u"31.12.2026"_s}, false, "late", -14},
        SelectionCase{
            "passedEndToday", {u"A"_s, u"01.12.2026"_s, u"15.12.2026"_s}, false, "late", -14},
        SelectionCase{
            "passedEndUnreadable", {u"A"_s, u"01.12.2026"_s, u"bald"_s}, false, "late", -14},
        SelectionCase{
            "passedEndPassed", {u"A"_s, u"01.11.2026"_s, u"14.12.2026"_s}, false, "none", 0},
        SelectionCase{"empty", {u"A"_s, u""_s, u"31.03.2027"_s}, false, "without", 0},
        SelectionCase{
            "unreadable", {u"A"_s, u"31.02.2027"_s, u"31.03.2027"_s}, false, "without", 0},
        SelectionCase{"twoDigitYear", {u"A"_s, u"05.01.27"_s, u"31.03.2027"_s}, false, "due", 21},
        // The end of 2025 rolls to 31.12.2026; the notice date moves with it and is late now.
        SelectionCase{"autoExtendRollsTheYear",
                      {u"A"_s, u"24.11.2025"_s, u"31.12.2025"_s, u"30"_s},
                      true,
                      "late",
                      -21},
        SelectionCase{"autoExtendOffKeepsThePassedTerm",
                      {u"A"_s, u"24.11.2025"_s, u"31.12.2025"_s, u"30"_s},
                      false,
                      "none",
                      0}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

// A German user with an English or French desktop: the contract file's dates (written on a
// German one) are read, and the report keeps its fixed form.
TEST(DueContracts, AGermanFileUnderAnotherDesktopLocaleIsDueAndReportedInTheFixedForm) {
    const LineStore lines = storeOf({
        {u"Bald"_s, u"20.12.2026"_s, u"31.12.2026"_s, u"5"_s},
        {u"Late"_s, u"10.12.2026"_s, u"31.12.2026"_s, u""_s, u"Gas"_s, u"G-2"_s},
    });
    const QLocale before;
    for (const QLocale& desktop : {QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::French, QLocale::France)}) {
        QLocale::setDefault(desktop);
        const DueList list = findDueContracts(lines, {kToday, 30, false});
        EXPECT_EQ(Reminders::dueReportLines(list),
                  QStringList({u"10.12.2026\t-5\tGas\tLate\tG-2\tverspätet"_s,
                               u"20.12.2026\t5\tStrom\tBald\tK-1"_s}))
            << desktop.name().toStdString();
    }
    QLocale::setDefault(before);
}

TEST(DueContracts, SortsByDateKeepsFileOrderForTheSameDateAndReportsTheRest) {
    const LineStore lines = storeOf({
        {u"Later"_s, u"10.01.2027"_s, u"31.03.2027"_s},
        {u"Ohne"_s, u""_s, u""_s, u""_s, u"Handy"_s, u"H-9"_s},
        {u"First\tTab"_s, u"05.01.27"_s, u"31.03.2027"_s},
        {u"Second"_s, u"05.01.2027"_s, u"31.03.2027"_s},
        {u"Late"_s, u"10.12.2026"_s, u"31.12.2026"_s, u""_s, u"Gas"_s, u"G-2"_s},
    });
    const DueList list = findDueContracts(lines, {kToday, 30, false});
    EXPECT_EQ(Reminders::dueReportLines(list),
              QStringList({u"10.12.2026\t-5\tGas\tLate\tG-2\tverspätet"_s,
                           u"05.01.2027\t21\tStrom\tFirst Tab\tK-1"_s,
                           u"05.01.2027\t21\tStrom\tSecond\tK-1"_s,
                           u"10.01.2027\t26\tStrom\tLater\tK-1"_s,
                           u"ohne gültigen Kündigungstermin\tHandy\tOhne\tH-9"_s}));
    // The contract list shows the same contracts, by their place in the file.
    QStringList numbers;
    for (const ContractListRow& row : Reminders::dueListRows(list))
        numbers.append(QString::number(row.record + 1));
    EXPECT_EQ(numbers, QStringList({u"5"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s}));
}

// Nothing in a contract can steer a terminal, a calendar or the order of its neighbours.
TEST(DueContracts, CellsCarryNoTabsLineBreaksOrControlCharacters) {
    const struct {
        QString text;
        QString line; // ControlFreeLine
        QString cell; // SingleLineCell
    } cases[] = {
        {u"a\tb\nc\rd\u2028e"_s, u"a b c d e"_s, u"a b c d e"_s},
        {u"\x1b]0;pwned\x07"
         u"Firma"_s,
         u"\ufffd]0;pwned\ufffdFirma"_s, u"\ufffd]0;pwned\ufffdFirma"_s},
        {u"\x1b[2KFirma\x7f\u0085\u009b"_s, u"\ufffd[2KFirma\ufffd\ufffd\ufffd"_s,
         u"\ufffd[2KFirma\ufffd\ufffd\ufffd"_s},
        {QString(QChar(0)) + u"x"_s, u"\ufffdx"_s, u"\ufffdx"_s},
        {u"Evil \u202egnp.exe"_s, u"Evil \u202egnp.exe"_s, u"\u2068Evil \u202egnp.exe\u2069"_s},
        {u"\u202bEmbed"_s, u"\u202bEmbed"_s, u"\u2068\u202bEmbed\u2069"_s},
        // An isolate the cell leaves open is closed in it; a closing one of its own is left out.
        {u"\u2067Evil"_s, u"\u2067Evil"_s, u"\u2068\u2067Evil\u2069\u2069"_s},
        {u"\u2066a\u2069\u2069b\u202e"_s, u"\u2066a\u2069\u2069b\u202e"_s,
         u"\u2068\u2066a\u2069b\u202e\u2069"_s},
        {u"x\u2069"_s, u"x\u2069"_s, u"x"_s},
        {u"Müller & Söhne € ü"_s, u"Müller & Söhne € ü"_s, u"Müller & Söhne € ü"_s},
        {u"שלום"_s, u"שלום"_s, u"שלום"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlFreeLine(c.text), c.line) << c.text.toStdString();
        EXPECT_EQ(SingleLineCell(c.text), c.cell) << c.text.toStdString();
    }
}

TEST(DueContracts, NoContractsNothingDue) {
    const DueList list = findDueContracts(LineStore(), {kToday, 30, true});
    EXPECT_TRUE(list.due.isEmpty());
    EXPECT_TRUE(list.withoutDate.isEmpty());
    EXPECT_TRUE(Reminders::dueReportLines(list).isEmpty());
}

// A special right after a price letter is an entry of its own among the dated ones and in the
// notification; a contract cancellable any time is counted by neither.
TEST(DueContracts, SpecialRightsAreEntriesOfTheirOwnAndAnyTimeIsNoDueDate) {
    const GermanDesktop german; // the texts read here follow the desktop
    const LineStore lines = LineStore::fromLines(
        {lineOf({u"Bald"_s, u"20.12.2026"_s, u"31.03.2027"_s, u"90"_s}),
         lineOf({u"Netz AG"_s, u"24.04.2027"_s, u"31.05.2027"_s, u"30"_s, u"DSL"_s, u"N-7"_s}),
         lineOf({u"Stadtwerke"_s, u"20.06.2027"_s, u"30.09.2027"_s, u"42"_s,
                 u"Strom Grundversorgung"_s, u"S-1"_s})});
    ContractLaw::Facts netz;
    netz.form = ContractLaw::Form::Telecom;
    netz.formConfirmed = true;
    netz.priceLetters = {{QDate(2026, 12, 1), QDate(2026, 12, 3), QDate(2027, 2, 1), {}}};
    const ContractLaw::FactsByKey law{{ContractIdentity{u"Netz AG"_s, u"N-7"_s, 1}.key(), netz}};

    const DueList soon = findDueContracts(lines, {kToday, 30, false, law});
    ASSERT_EQ(soon.due.size(), 1);
    EXPECT_EQ(soon.anyTime.size(), 1);
    const DueList list = findDueContracts(lines, {kToday, 80, false, law});
    ASSERT_EQ(list.due.size(), 2);
    EXPECT_EQ(list.due[1].entry, Reminders::DueContract::Entry::SpecialRight);
    EXPECT_EQ(list.due[1].cancelDate, QDate(2027, 2, 24));
    EXPECT_EQ(list.due[1].daysLeft, 71);
    ASSERT_EQ(list.anyTime.size(), 1);
    EXPECT_EQ(list.anyTime[0].company, u"Stadtwerke"_s);
    EXPECT_EQ(list.anyTime[0].earliestEnd, QDate(2027, 1, 5));

    const ReminderNotice notice = ReminderNotice::forContracts(list.due, list.withoutDate.size());
    EXPECT_EQ(notice.title, u"Kalvenor: 2 Verträge sind zu kündigen"_s);
    EXPECT_EQ(notice.body, u"20.12.2026  Strom – Bald\n"
                           "24.02.2027  DSL – Netz AG (Sonderkündigung nach Preisänderung)"_s);

    // The window's rows: the special right with its text, the any-time group only when asked.
    const QVector<ContractListRow> rows = Reminders::dueListRows(list);
    ASSERT_EQ(rows.size(), 3);
    using Kind = ContractListRow::Kind;
    EXPECT_EQ(rows[1], (ContractListRow{Kind::SpecialRight, 1, u"DSL"_s, u"24.02.2027"_s,
                                        QDate(2027, 2, 24), u"Netz AG"_s,
                                        u"Sonderkündigung nach Preisänderung vom 01.12.2026"_s}));
    EXPECT_EQ(rows[2], (ContractListRow{Kind::AnyTime, 2, u"Strom Grundversorgung"_s, QString(),
                                        QDate(), u"Stadtwerke"_s,
                                        u"jederzeit kündbar – Ende frühestens 05.01.2027 "
                                        "(Vertragsform vorgeschlagen)"_s}));
    EXPECT_EQ(Reminders::dueListRows(list, Reminders::AnyTimeRows::Left).size(), 2);
}

// A contract has one earliest end: its own deadline where that can still be met and ends it no
// later than the any-time right, else the any-time line. The due list, --due and the
// Vertragsakte's rules name the same end.
struct EarliestEndCase {
    const char* name;
    Contract contract;
    QDate earliestEnd;  // what the rules name as the end when cancelled today
    bool anyTimeListed; // the contract stands in the any-time group
    bool ownListed;     // its own Kündigungstermin is a dated entry
};

void PrintTo(const EarliestEndCase& c, std::ostream* out) {
    *out << c.name;
}

class OneEarliestEnd : public ::testing::TestWithParam<EarliestEndCase> {};

TEST_P(OneEarliestEnd, TheAnyTimeLineOnlyWhereItEndsTheContractEarlier) {
    const EarliestEndCase& c = GetParam();
    ContractLaw::Facts streaming;
    streaming.form = ContractLaw::Form::Subscription;
    streaming.formConfirmed = true;
    streaming.concluded = QDate(2023, 1, 11);
    streaming.termMonths = 12;
    const ContractLaw::FactsByKey law{
        {ContractIdentity{c.contract.company, c.contract.number, 1}.key(), streaming}};
    const LineStore lines = storeOf({c.contract});
    const DueList list = findDueContracts(lines, {kToday, 30, false, law});

    const ContractLaw::Assessment rules =
        ContractLaw::assess(ContractRecord::fromLine(lines.line(0)), streaming, kToday);
    ASSERT_TRUE(rules.earliest);
    EXPECT_EQ(rules.earliest->earliestEnd, c.earliestEnd);
    ASSERT_EQ(list.anyTime.size(), c.anyTimeListed ? 1 : 0);
    // An any-time contract is neither also due by its own date nor without a valid one.
    EXPECT_EQ(list.due.size(), c.ownListed ? 1 : 0);
    EXPECT_TRUE(list.withoutDate.isEmpty());
    const QStringList report = Reminders::dueReportLines(list);
    EXPECT_EQ(report.filter(u"jederzeit kündbar"_s).size(), c.anyTimeListed ? 1 : 0)
        << report.join(u'\n').toStdString();
    if (c.anyTimeListed) {
        EXPECT_EQ(list.anyTime[0].earliestEnd, c.earliestEnd);
        EXPECT_EQ(list.anyTime[0].lawText(),
                  u"Ende frühestens "_s + DateText::format(c.earliestEnd));
    }
}

// Today 15.12.2026: a cancellation sent today arrives on 22.12.2026, which ends the contract
// any time on 22.01.2027.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneEarliestEnd,
    ::testing::Values(
        EarliestEndCase{"ownEndEarlier",
                        {u"Streamo"_s, u"28.12.2026"_s, u"11.01.2027"_s, u"14"_s, u"Streaming"_s},
                        QDate(2027, 1, 11),
                        false,
                        true},
        EarliestEndCase{"ownEndTheSame",
                        {u"Streamo"_s, u"08.01.2027"_s, u"22.01.2027"_s, u"14"_s, u"Streaming"_s},
                        QDate(2027, 1, 22),
                        false,
                        true},
        EarliestEndCase{"ownEndLater",
                        {u"Streamo"_s, u"28.12.2026"_s, u"31.01.2027"_s, u"34"_s, u"Streaming"_s},
                        QDate(2027, 1, 22),
                        true,
                        false},
        // Its own date has passed while its term runs: not also "verspätet".
        EarliestEndCase{"ownDeadlinePassed",
                        {u"Streamo"_s, u"10.12.2026"_s, u"11.01.2027"_s, u"32"_s, u"Streaming"_s},
                        QDate(2027, 1, 22),
                        true,
                        false},
        // Its own deadline's last day of receipt is today + 7: still met, the same end.
        EarliestEndCase{"ownDeadlineOnItsLastDay",
                        {u"Streamo"_s, u"15.12.2026"_s, u"22.01.2027"_s, u"31"_s, u"Streaming"_s},
                        QDate(2027, 1, 22),
                        false,
                        true},
        EarliestEndCase{"ownDeadlineTheDayBefore",
                        {u"Streamo"_s, u"14.12.2026"_s, u"22.01.2027"_s, u"32"_s, u"Streaming"_s},
                        QDate(2027, 1, 22),
                        true,
                        false},
        EarliestEndCase{"noDateOfItsOwn",
                        {u"Streamo"_s, QString(), QString(), QString(), u"Streaming"_s},
                        QDate(2027, 1, 22),
                        true,
                        false}),
    [](const ::testing::TestParamInfo<EarliestEndCase>& info) { return info.param.name; });

// A contract without a cancellation date of its own counts as without one, unless the law
// gives it deadlines (basic supply can be cancelled any time): then those are all it needs.
TEST(DueContracts, WithoutADateOnlyWhereTheLawGivesNone) {
    const LineStore lines =
        LineStore::fromLines({lineOf({u"Ohne Ende"_s, QString(), QString(), u"365"_s}),
                              lineOf({u"Stadtwerke"_s, QString(), QString(), u"14"_s,
                                      u"Strom Grundversorgung"_s, u"S-1"_s})});
    const DueList list = findDueContracts(lines, {kToday, 30, true});
    ASSERT_EQ(list.withoutDate.size(), 1);
    EXPECT_EQ(list.withoutDate[0].company, u"Ohne Ende"_s);
    ASSERT_EQ(list.anyTime.size(), 1);
    EXPECT_EQ(list.anyTime[0].company, u"Stadtwerke"_s);
    EXPECT_TRUE(list.due.isEmpty());
}

// Where the form is only suggested, the contract keeps its own date beside the any-time line:
// late, it is in the notification as before; with the form confirmed it is not.
TEST(DueContracts, ASuggestedFormKeepsTheOwnDeadlineAConfirmedOneMakesItAnyTimeOnly) {
    const GermanDesktop german; // the texts read here follow the desktop
    const Contract streamo{u"Streamo"_s, u"10.12.2026"_s, u"11.01.2027"_s, u"32"_s, u"Streaming"_s};
    ContractLaw::Facts streaming;
    streaming.form = ContractLaw::Form::Subscription;
    streaming.concluded = QDate(2023, 1, 11);
    streaming.termMonths = 12;
    const QString key = ContractIdentity{streamo.company, streamo.number, 1}.key();

    const DueList suggested =
        findDueContracts(storeOf({streamo}), {kToday, 30, false, {{key, streaming}}});
    EXPECT_EQ(Reminders::dueReportLines(suggested),
              QStringList({u"10.12.2026\t-5\tStreaming\tStreamo\tK-1\tverspätet"_s,
                           u"jederzeit kündbar\tStreaming\tStreamo\tK-1\tEnde frühestens "
                           "22.01.2027 (Vertragsform vorgeschlagen)"_s}));
    EXPECT_EQ(ReminderNotice::forContracts(suggested.due).body,
              u"10.12.2026  Streaming – Streamo (verspätet)"_s);

    streaming.formConfirmed = true;
    const DueList confirmed =
        findDueContracts(storeOf({streamo}), {kToday, 30, false, {{key, streaming}}});
    EXPECT_EQ(Reminders::dueReportLines(confirmed),
              QStringList({u"jederzeit kündbar\tStreaming\tStreamo\tK-1\tEnde frühestens "
                           "22.01.2027"_s}));
    EXPECT_FALSE(Reminders::needsAction(confirmed)) << "the notification has nothing to say";
}

// The ends of insurance years (§11 Abs. 4 VVG) are entries of their own, dated by the day to act
// by: one for each year end in reach whose day comes within the lead time. Hausrat concluded
// 24.03.2020 for ten years: its seventh year ends 23.03.2027, receipt by 23.12.2026.
struct InsuranceYearCase {
    const char* name;
    QDate today;
    int days;
    QStringList report;
};

void PrintTo(const InsuranceYearCase& c, std::ostream* out) {
    *out << c.name;
}

class InsuranceYears : public ::testing::TestWithParam<InsuranceYearCase> {};

const Contract kHausrat{u"Hausrat AG"_s, u"14.12.2029"_s,          u"23.03.2030"_s,
                        u"92"_s,         u"Hausratversicherung"_s, u"H-1"_s};

ContractLaw::FactsByKey hausratFacts(bool confirmed) {
    ContractLaw::Facts facts;
    facts.form = ContractLaw::Form::Insurance;
    facts.formConfirmed = confirmed;
    facts.concluded = QDate(2020, 3, 24);
    facts.termMonths = 120;
    return {{ContractIdentity{kHausrat.company, kHausrat.number, 1}.key(), facts}};
}

TEST_P(InsuranceYears, AreDueByTheDayToActByOncePerYearEndInReach) {
    const InsuranceYearCase& c = GetParam();
    const DueList list =
        findDueContracts(storeOf({kHausrat}), {c.today, c.days, false, hausratFacts(true)});
    EXPECT_EQ(Reminders::dueReportLines(list), c.report);
    EXPECT_TRUE(list.withoutDate.isEmpty());
}

const QString kYear2027 = u"\tHausratversicherung\tHausrat AG\tH-1\tKündigung zum Ende des "
                          "Versicherungsjahres 23.03.2027 (§11 Abs. 4 VVG)"_s;
const QString kYear2028 = u"\tHausratversicherung\tHausrat AG\tH-1\tKündigung zum Ende des "
                          "Versicherungsjahres 23.03.2028 (§11 Abs. 4 VVG)"_s;

INSTANTIATE_TEST_SUITE_P(
    Cases, InsuranceYears,
    ::testing::Values(
        InsuranceYearCase{"aWeekAhead", {2026, 12, 9}, 30, {u"16.12.2026\t7"_s + kYear2027}},
        InsuranceYearCase{"onTheDayToActBy", {2026, 12, 16}, 30, {u"16.12.2026\t0"_s + kYear2027}},
        // Received today + 7 = 24.12.2026: the seventh year is out of reach, the eighth far off.
        InsuranceYearCase{"theDayAfter", {2026, 12, 17}, 30, {}},
        InsuranceYearCase{"theNextYearWithinALongLeadTime",
                          {2026, 12, 17},
                          365,
                          {u"16.12.2027\t364"_s + kYear2028}},
        InsuranceYearCase{"twoYearsWithinALongerOne",
                          {2026, 12, 16},
                          400,
                          {u"16.12.2026\t0"_s + kYear2027, u"16.12.2027\t365"_s + kYear2028}},
        InsuranceYearCase{"beforeTheLeadTimeReachesIt", {2026, 11, 15}, 30, {}}),
    [](const ::testing::TestParamInfo<InsuranceYearCase>& info) { return info.param.name; });

TEST(DueContracts, AnInsuranceYearStandsInTheNotificationAndTheListMarkedWhereSuggested) {
    const GermanDesktop german; // the texts read here follow the desktop
    const DueList list =
        findDueContracts(storeOf({kHausrat}), {QDate(2026, 12, 9), 30, false, hausratFacts(false)});
    ASSERT_EQ(list.due.size(), 1);
    EXPECT_EQ(list.due[0].entry, Reminders::DueContract::Entry::InsuranceYear);
    EXPECT_EQ(Reminders::dueReportLines(list),
              QStringList({u"16.12.2026\t7"_s + kYear2027 + u" (Vertragsform vorgeschlagen)"_s}));
    const ReminderNotice notice = ReminderNotice::forContracts(list.due);
    EXPECT_EQ(notice.title, u"Kalvenor: 1 Vertrag ist zu kündigen"_s);
    EXPECT_EQ(notice.body, u"16.12.2026  Hausratversicherung – Hausrat AG (Ende des "
                           "Versicherungsjahres 23.03.2027)"_s);
    const QVector<ContractListRow> rows = Reminders::dueListRows(list);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0],
              (ContractListRow{ContractListRow::Kind::SpecialRight, 0, u"Hausratversicherung"_s,
                               u"16.12.2026"_s, QDate(2026, 12, 16), u"Hausrat AG"_s,
                               u"Kündigung zum Ende des Versicherungsjahres 23.03.2027 "
                               "(§11 Abs. 4 VVG) (Vertragsform vorgeschlagen)"_s}));
}

} // namespace
