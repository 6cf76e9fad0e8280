#include "law/CancellationRules.h"
#include "law/LegalPeriods.h"

#include "TestPaths.h"
#include "support/QtPrinters.h"
#include "support/GermanDesktop.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ContractLaw;
using Kind = Deadline::Kind;

namespace {

QDate d(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), u"dd.MM.yyyy"_s);
}

struct PeriodCase {
    const char* from;
    int months;
    const char* expected;
};

class TermEnd : public ::testing::TestWithParam<PeriodCase> {};
TEST_P(TermEnd, IsTheDayBeforeTheSameNumberElseTheMonthsLastDay) {
    EXPECT_EQ(LegalPeriods::termEnd(d(GetParam().from), GetParam().months), d(GetParam().expected))
        << GetParam().from << " + " << GetParam().months;
}
INSTANTIATE_TEST_SUITE_P(Rows, TermEnd,
                         ::testing::Values(PeriodCase{"31.01.2024", 1, "29.02.2024"},
                                           PeriodCase{"15.03.2024", 24, "14.03.2026"},
                                           PeriodCase{"01.03.2022", 24, "29.02.2024"},
                                           PeriodCase{"31.01.2023", 1, "28.02.2023"},
                                           PeriodCase{"10.04.2023", 24, "09.04.2025"},
                                           PeriodCase{"01.01.2025", 12, "31.12.2025"},
                                           PeriodCase{"15.12.2026", 1, "14.01.2027"},
                                           PeriodCase{"15.12.2026", 0, ""}));

class CountingBack : public ::testing::TestWithParam<PeriodCase> {};
TEST_P(CountingBack, TakesTheEarlierDayWhereTheMonthIsShort) {
    EXPECT_EQ(LegalPeriods::monthsBefore(d(GetParam().from), GetParam().months),
              d(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Rows, CountingBack,
                         ::testing::Values(PeriodCase{"30.06.2027", 3, "30.03.2027"},
                                           PeriodCase{"31.05.2027", 3, "28.02.2027"},
                                           PeriodCase{"31.05.2028", 3, "29.02.2028"},
                                           PeriodCase{"09.02.2025", 3, "09.11.2024"},
                                           PeriodCase{"31.01.2027", 1, "31.12.2026"}));

TEST(WeekPeriods, EndOnTheSameWeekday) {
    EXPECT_EQ(LegalPeriods::weeksAfter(d("16.12.2026"), 2), d("30.12.2026"));
    EXPECT_EQ(d("30.12.2026").dayOfWeek(), d("16.12.2026").dayOfWeek());
}

// One row: a contract (its fields and Vertragsakte), a day, and what the rules must give.
struct LawCase {
    const char* name;
    std::optional<Form> form;
    bool confirmed;
    const char* concluded;
    const char* termStart;
    int termMonths;
    const char* termEnd;
    // The contract's own fields: start, end, notice days, Kündigungstermin.
    const char* start;
    const char* end;
    const char* notice;
    const char* cancel;
    QList<PriceLetter> letters;
    const char* today;
    // Expected: the deadline ending the contract earliest when cancelled today.
    std::optional<Kind> earliestKind;
    const char* lastReceipt; // "" for none (any time)
    const char* earliestEnd;
    bool suggested;
    const char* noteContains; // "" when no note must contain anything in particular
};

void PrintTo(const LawCase& row, std::ostream* out) {
    *out << row.name;
}

Facts factsOf(const LawCase& row) {
    Facts facts;
    facts.form = row.form;
    facts.formConfirmed = row.confirmed;
    facts.concluded = d(row.concluded);
    facts.termStart = d(row.termStart);
    facts.termMonths = row.termMonths;
    facts.termEndTyped = d(row.termEnd);
    facts.priceLetters = row.letters;
    return facts;
}

ContractRecord recordOf(const LawCase& row) {
    ContractRecord record;
    record[ContractField::Company] = u"Anbieter"_s;
    record[ContractField::StartDate] = QString::fromLatin1(row.start);
    record[ContractField::EndDate] = QString::fromLatin1(row.end);
    record[ContractField::NoticeDays] = QString::fromLatin1(row.notice);
    record[ContractField::CancelDate] = QString::fromLatin1(row.cancel);
    return record;
}

class LawRules : public ::testing::TestWithParam<LawCase> {};

TEST_P(LawRules, GiveTheEarliestEndWhenCancelledToday) {
    const LawCase& row = GetParam();
    const Assessment result = assess(recordOf(row), factsOf(row), d(row.today));
    if (!row.earliestKind) {
        EXPECT_FALSE(result.earliest.has_value());
    } else {
        ASSERT_TRUE(result.earliest.has_value());
        EXPECT_EQ(result.earliest->kind, *row.earliestKind);
        EXPECT_EQ(result.earliest->lastReceipt, d(row.lastReceipt));
        EXPECT_EQ(result.earliest->earliestEnd, d(row.earliestEnd));
        EXPECT_EQ(result.earliest->suggested, row.suggested);
    }
    if (*row.noteContains) {
        EXPECT_TRUE(result.notes.join(u'\n').contains(QString::fromUtf8(row.noteContains)))
            << result.notes.join(u'\n').toStdString();
    }
}

PriceLetter letter(const char* written, const char* received, const char* applies) {
    return {d(written), d(received), d(applies), Cents(48000)};
}

const std::optional<Form> kGym = Form::Subscription;
const std::optional<Form> kTelecom = Form::Telecom;
const std::optional<Form> kInsurance = Form::Insurance;

INSTANTIATE_TEST_SUITE_P(WorkedExamples, LawRules,
                         ::testing::Values(
                             // Received 16.12.2026 (sent a week earlier): ends 16.01.2027.
                             LawCase{"gym new law",
                                     kGym,
                                     true,
                                     "10.04.2023",
                                     "",
                                     24,
                                     "",
                                     "10.04.2026",
                                     "09.04.2027",
                                     "30",
                                     "03.03.2027",
                                     {},
                                     "09.12.2026",
                                     Kind::AnyTime,
                                     "",
                                     "16.01.2027",
                                     false,
                                     ""},
                             // Old law: own deadline, received by 09.11.2024, act by 02.11.2024.
                             LawCase{"gym old law",
                                     kGym,
                                     true,
                                     "10.02.2022",
                                     "",
                                     0,
                                     "09.02.2024",
                                     "10.02.2024",
                                     "09.02.2025",
                                     "92",
                                     "02.11.2024",
                                     {},
                                     "01.10.2024",
                                     Kind::Contract,
                                     "09.11.2024",
                                     "09.02.2025",
                                     false,
                                     ""},
                             LawCase{"dsl after its term",
                                     kTelecom,
                                     true,
                                     "",
                                     "",
                                     0,
                                     "30.11.2023",
                                     "01.12.2023",
                                     "30.11.2024",
                                     "90",
                                     "24.08.2024",
                                     {},
                                     "24.01.2024",
                                     Kind::AnyTime,
                                     "",
                                     "29.02.2024",
                                     false,
                                     ""},
                             LawCase{"telecom price letter",
                                     kTelecom,
                                     true,
                                     "01.06.2024",
                                     "",
                                     24,
                                     "",
                                     "01.06.2024",
                                     "31.05.2026",
                                     "30",
                                     "24.04.2026",
                                     {letter("14.03.2025", "20.03.2025", "01.05.2025")},
                                     "20.03.2025",
                                     Kind::PriceChange,
                                     "20.06.2025",
                                     "01.05.2025",
                                     false,
                                     ""},
                             LawCase{"insurance premium letter",
                                     kInsurance,
                                     true,
                                     "",
                                     "",
                                     0,
                                     "",
                                     "01.01.2025",
                                     "31.12.2025",
                                     "90",
                                     "25.09.2025",
                                     {letter("01.11.2025", "05.11.2025", "01.01.2026")},
                                     "05.11.2025",
                                     Kind::PriceChange,
                                     "05.12.2025",
                                     "01.01.2026",
                                     false,
                                     ""},
                             LawCase{"basic supply",
                                     Form::BasicSupply,
                                     true,
                                     "",
                                     "",
                                     0,
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     {},
                                     "09.12.2026",
                                     Kind::AnyTime,
                                     "",
                                     "30.12.2026",
                                     false,
                                     ""}));

INSTANTIATE_TEST_SUITE_P(
    Neighbours, LawRules,
    ::testing::Values(
        // Received on the initial term's last day: still the contract's own deadline.
        LawCase{"received on the term's last day",
                kGym,
                true,
                "10.04.2023",
                "",
                24,
                "",
                "10.04.2023",
                "09.04.2025",
                "30",
                "03.03.2025",
                {},
                "02.04.2025",
                std::nullopt,
                "",
                "",
                false,
                ""},
        LawCase{"received the day after",
                kGym,
                true,
                "10.04.2023",
                "",
                24,
                "",
                "10.04.2023",
                "09.04.2025",
                "30",
                "03.03.2025",
                {},
                "03.04.2025",
                Kind::AnyTime,
                "",
                "10.05.2025",
                false,
                ""},
        LawCase{"no end of the initial term",
                kGym,
                true,
                "01.04.2022",
                "",
                0,
                "",
                "",
                "",
                "",
                "",
                {},
                "24.01.2025",
                std::nullopt,
                "",
                "",
                false,
                "Ende der Mindestlaufzeit"},
        LawCase{"31st to a short month",
                kTelecom,
                true,
                "",
                "",
                0,
                "31.12.2023",
                "",
                "",
                "",
                "",
                {},
                "24.01.2025",
                Kind::AnyTime,
                "",
                "28.02.2025",
                false,
                ""},
        LawCase{"29 February",
                kTelecom,
                true,
                "",
                "",
                0,
                "31.12.2023",
                "",
                "",
                "",
                "",
                {},
                "22.02.2024",
                Kind::AnyTime,
                "",
                "29.03.2024",
                false,
                ""},
        LawCase{"turn of the year",
                kTelecom,
                true,
                "",
                "",
                0,
                "31.12.2023",
                "",
                "",
                "",
                "",
                {},
                "24.12.2026",
                Kind::AnyTime,
                "",
                "31.01.2027",
                false,
                ""},
        LawCase{"concluded the day before the new law",
                kGym,
                true,
                "28.02.2022",
                "",
                12,
                "",
                "01.03.2024",
                "28.02.2027",
                "30",
                "22.01.2027",
                {},
                "09.12.2026",
                Kind::Contract,
                "29.01.2027",
                "28.02.2027",
                false,
                ""},
        LawCase{"concluded on the new law's first day",
                kGym,
                true,
                "01.03.2022",
                "",
                12,
                "",
                "01.03.2024",
                "28.02.2027",
                "30",
                "22.01.2027",
                {},
                "09.12.2026",
                Kind::AnyTime,
                "",
                "16.01.2027",
                false,
                ""},
        LawCase{"cancellation received after the price change applies",
                kTelecom,
                true,
                "",
                "",
                0,
                "",
                "",
                "31.12.2026",
                "90",
                "24.09.2026",
                {letter("14.03.2025", "20.03.2025", "01.04.2025")},
                "01.05.2025",
                Kind::PriceChange,
                "20.06.2025",
                "08.05.2025",
                false,
                ""},
        LawCase{"price right on its last day",
                kTelecom,
                true,
                "",
                "",
                0,
                "",
                "",
                "",
                "",
                "",
                {letter("14.03.2025", "20.03.2025", "01.04.2025")},
                "13.06.2025",
                Kind::PriceChange,
                "20.06.2025",
                "20.06.2025",
                false,
                ""},
        LawCase{"price right a day too late to meet",
                kTelecom,
                true,
                "",
                "",
                0,
                "",
                "",
                "",
                "",
                "",
                {letter("14.03.2025", "20.03.2025", "01.04.2025")},
                "14.06.2025",
                std::nullopt,
                "",
                "",
                false,
                ""},
        LawCase{"energy price letter",
                Form::EnergySpecial,
                true,
                "",
                "",
                0,
                "",
                "",
                "31.12.2027",
                "42",
                "12.11.2027",
                {letter("01.12.2026", "05.12.2026", "01.02.2027")},
                "09.12.2026",
                Kind::PriceChange,
                "31.01.2027",
                "01.02.2027",
                false,
                ""},
        LawCase{"gym price letter gives no right",
                kGym,
                true,
                "",
                "",
                0,
                "",
                "",
                "",
                "",
                "",
                {letter("01.12.2026", "05.12.2026", "01.02.2027")},
                "09.12.2026",
                std::nullopt,
                "",
                "",
                false,
                "kein gesetzliches Sonderkündigungsrecht"},
        LawCase{"suggested form",
                kGym,
                false,
                "10.04.2023",
                "",
                24,
                "",
                "",
                "",
                "",
                "",
                {},
                "09.12.2026",
                Kind::AnyTime,
                "",
                "16.01.2027",
                true,
                ""},
        LawCase{"no form: the contract's own deadline",
                std::nullopt,
                false,
                "10.04.2023",
                "",
                24,
                "",
                "10.04.2026",
                "09.04.2027",
                "30",
                "03.03.2027",
                {},
                "09.12.2026",
                Kind::Contract,
                "10.03.2027",
                "09.04.2027",
                false,
                "Vertragsform"},
        LawCase{"no date of conclusion",
                kGym,
                true,
                "",
                "",
                24,
                "",
                "10.04.2026",
                "09.04.2027",
                "30",
                "03.03.2027",
                {},
                "09.12.2026",
                Kind::Contract,
                "10.03.2027",
                "09.04.2027",
                false,
                "Vertragsschluss nicht angegeben"},
        LawCase{"unreadable Kündigungstermin",
                std::nullopt,
                false,
                "",
                "",
                0,
                "",
                "",
                "09.04.2027",
                "30",
                "irgendwann",
                {},
                "09.12.2026",
                std::nullopt,
                "",
                "",
                false,
                ""},
        LawCase{"five-year insurance: end of the third year",
                kInsurance,
                true,
                "",
                "01.01.2023",
                60,
                "",
                "01.01.2023",
                "31.12.2027",
                "90",
                "25.09.2027",
                {},
                "01.09.2025",
                Kind::InsuranceYear,
                "30.09.2025",
                "31.12.2025",
                false,
                ""},
        LawCase{"five-year insurance: the next year",
                kInsurance,
                true,
                "",
                "01.01.2023",
                60,
                "",
                "01.01.2023",
                "31.12.2027",
                "90",
                "25.09.2027",
                {},
                "01.10.2025",
                Kind::InsuranceYear,
                "30.09.2026",
                "31.12.2026",
                false,
                ""},
        LawCase{"three-year insurance: its own deadline",
                kInsurance,
                true,
                "",
                "01.01.2023",
                36,
                "",
                "01.01.2023",
                "31.12.2025",
                "90",
                "25.09.2025",
                {},
                "01.09.2025",
                Kind::Contract,
                "02.10.2025",
                "31.12.2025",
                false,
                ""}));

// Insurance years (§11 Abs. 4 VVG): a cancellation sent today arrives today + 7, also when the
// year end is chosen.
INSTANTIATE_TEST_SUITE_P(
    InsuranceYears, LawRules,
    ::testing::Values(
        LawCase{"Hausrat: a year end out of reach today + 7 gives way to the next",
                kInsurance,
                true,
                "24.03.2020",
                "",
                120,
                "",
                "24.03.2020",
                "23.03.2030",
                "92",
                "14.12.2029",
                {},
                "17.12.2026",
                Kind::InsuranceYear,
                "23.12.2027",
                "23.03.2028",
                false,
                ""},
        LawCase{"Hausrat: received on the year end's last day of receipt",
                kInsurance,
                true,
                "24.03.2020",
                "",
                120,
                "",
                "24.03.2020",
                "23.03.2030",
                "92",
                "14.12.2029",
                {},
                "16.12.2026",
                Kind::InsuranceYear,
                "23.12.2026",
                "23.03.2027",
                false,
                ""},
        LawCase{"Hausrat: years count from the Beginn der Mindestlaufzeit",
                kInsurance,
                true,
                "01.02.2020",
                "24.03.2020",
                120,
                "",
                "24.03.2020",
                "23.03.2030",
                "92",
                "14.12.2029",
                {},
                "17.12.2026",
                Kind::InsuranceYear,
                "23.12.2027",
                "23.03.2028",
                false,
                ""},
        LawCase{"Hausrat: the last year before the term's end is its own deadline",
                kInsurance,
                true,
                "24.03.2020",
                "",
                120,
                "",
                "24.03.2020",
                "23.03.2030",
                "92",
                "14.12.2029",
                {},
                "17.12.2028",
                Kind::Contract,
                "21.12.2029",
                "23.03.2030",
                false,
                ""},
        // The sixth year ends on today + 7 itself (17.12. + 7 = 24.12.2026): long out of reach.
        LawCase{"an insurance year ending on today + 7",
                kInsurance,
                true,
                "25.12.2020",
                "",
                120,
                "",
                "25.12.2020",
                "24.12.2030",
                "92",
                "16.09.2030",
                {},
                "17.12.2026",
                Kind::InsuranceYear,
                "24.09.2027",
                "24.12.2027",
                false,
                ""},
        LawCase{"insurance year ending on 29 February",
                kInsurance,
                true,
                "01.03.2020",
                "",
                72,
                "",
                "01.03.2020",
                "28.02.2026",
                "92",
                "21.11.2025",
                {},
                "22.11.2023",
                Kind::InsuranceYear,
                "29.11.2023",
                "29.02.2024",
                false,
                ""},
        LawCase{"insurance year after 29 February",
                kInsurance,
                true,
                "01.03.2020",
                "",
                72,
                "",
                "01.03.2020",
                "28.02.2026",
                "92",
                "21.11.2025",
                {},
                "23.11.2023",
                Kind::InsuranceYear,
                "28.11.2024",
                "28.02.2025",
                false,
                ""}));

TEST(LawNotes, FlagClausesTheLawDoesNotAllow) {
    ContractRecord record;
    record[ContractField::StartDate] = u"10.02.2025"_s;
    record[ContractField::EndDate] = u"09.02.2027"_s;
    record[ContractField::NoticeDays] = u"92"_s;
    record[ContractField::CancelDate] = u"02.11.2026"_s;
    Facts facts;
    facts.form = Form::Subscription;
    facts.formConfirmed = true;
    facts.termEndTyped = d("09.02.2024");

    facts.concluded = d("10.04.2023");
    EXPECT_TRUE(assess(record, facts, d("01.10.2026"))
                    .notes.join(u' ')
                    .contains(u"länger als ein Monat"_s));

    facts.concluded = d("10.02.2021");
    const QString old = assess(record, facts, d("01.10.2026")).notes.join(u' ');
    EXPECT_FALSE(old.contains(u"länger als drei Monate"_s)) << old.toStdString();
    EXPECT_TRUE(old.contains(u"länger als ein Jahr"_s)) << old.toStdString();
    record[ContractField::NoticeDays] = u"93"_s;
    EXPECT_TRUE(assess(record, facts, d("01.10.2026"))
                    .notes.join(u' ')
                    .contains(u"länger als drei Monate"_s));
}

TEST(LawMessage, NamesTheEarlierEndOnlyWhenTheLawGivesOne) {
    const GermanDesktop german; // the texts read here follow the desktop
    ContractRecord record;
    record[ContractField::EndDate] = u"09.04.2027"_s;
    record[ContractField::NoticeDays] = u"30"_s;
    record[ContractField::CancelDate] = u"03.03.2027"_s;
    record[ContractField::ContractType] = u"Fitnessstudio"_s;
    Facts facts = Facts::fromAttributes(
        {{concludedAttribute(), u"2023-04-10"_s}, {termMonthsAttribute(), u"24"_s}},
        record[ContractField::ContractType]);
    EXPECT_EQ(earlierEndMessage(assess(record, facts, d("16.12.2026"))),
              u"Laut Gesetz jederzeit kündbar – Ende frühestens 23.01.2027 (Vertragsform "
              "vorgeschlagen)"_s);
    facts.form = Form::Individual;
    EXPECT_EQ(earlierEndMessage(assess(record, facts, d("16.12.2026"))), QString());
}

TEST(PriceLetters, ReadBackFromTheirEvent) {
    const PriceLetter written = letter("14.03.2025", "20.03.2025", "01.05.2025");
    const ContractEvent event = written.event();
    EXPECT_EQ(event.kind, EventKind::PriceLetter);
    EXPECT_EQ(event.day, written.received);
    EXPECT_EQ(detailsText(event, DateText::Form::Fixed),
              u"Schreiben vom 14.03.2025, gilt ab 01.05.2025, neuer Jahrespreis: 480,00 €"_s);
    EXPECT_EQ(PriceLetter::of(event), written);
    // Without the day it applies from there is no letter to the rules, nor of another kind.
    ContractEvent undated = event;
    undated.applies = {};
    EXPECT_FALSE(PriceLetter::of(undated));
    ContractEvent other = event;
    other.kind = EventKind::Sent;
    EXPECT_FALSE(PriceLetter::of(other));
}

struct KeywordCase {
    const char* type;
    std::optional<Form> form;
};
class FormSuggestion : public ::testing::TestWithParam<KeywordCase> {};
TEST_P(FormSuggestion, ComesFromTheKeywordTable) {
    EXPECT_EQ(suggestedForm(QString::fromUtf8(GetParam().type)), GetParam().form)
        << GetParam().type;
}
INSTANTIATE_TEST_SUITE_P(Rows, FormSuggestion,
                         ::testing::Values(KeywordCase{"Fitnessstudio", Form::Subscription},
                                           KeywordCase{"Handyversicherung", Form::Insurance},
                                           KeywordCase{"Handyvertrag", Form::Telecom},
                                           KeywordCase{"DSL", Form::Telecom},
                                           KeywordCase{"Strom Grundversorgung", Form::BasicSupply},
                                           KeywordCase{"Ökostrom", Form::EnergySpecial},
                                           KeywordCase{"Zeitschriften-Abo", Form::Subscription},
                                           KeywordCase{"Miete", std::nullopt},
                                           KeywordCase{"", std::nullopt}));

TEST(Facts, KeepTheirAttributesAndLeaveASuggestionUnstored) {
    const Facts facts = Facts::fromAttributes({{formAttribute(), u"Telekommunikation"_s},
                                               {concludedAttribute(), u"2023-04-10"_s},
                                               {termMonthsAttribute(), u"24"_s}},
                                              u"Fitnessstudio"_s);
    EXPECT_EQ(facts.form, Form::Telecom);
    EXPECT_TRUE(facts.formConfirmed);
    EXPECT_EQ(facts.initialTermEnd(), d("09.04.2025"));
    EXPECT_EQ(Facts::fromAttributes(facts.attributes(), {}), facts);

    const Facts suggested = Facts::fromAttributes({}, u"Fitnessstudio"_s);
    EXPECT_EQ(suggested.form, Form::Subscription);
    EXPECT_FALSE(suggested.formConfirmed);
    EXPECT_TRUE(suggested.attributes().isEmpty());
}

} // namespace

namespace {

TEST(LawRulesWithoutFacts, UseTheFormTheTypeSuggestsAndSaySo) {
    ContractRecord record;
    record[ContractField::ContractType] = u"Strom Grundversorgung"_s;
    const Assessment result = assess(record, {}, d("09.12.2026"));
    ASSERT_TRUE(result.earliest.has_value());
    EXPECT_EQ(result.earliest->kind, Kind::AnyTime);
    EXPECT_EQ(result.earliest->earliestEnd, d("30.12.2026"));
    EXPECT_TRUE(result.earliest->suggested);
}

} // namespace

namespace {

// The help page shows the keyword table: every word and the form it suggests stand in it.
TEST(LawHelpPage, ShowsEveryWordOfTheKeywordTable) {
    QFile page(QStringLiteral(KALVENOR_SOURCE_DIR "/info/help/rechtslage.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    for (const FormKeyword& keyword : formKeywords()) {
        EXPECT_TRUE(text.contains(keyword.word)) << keyword.word.toStdString();
        EXPECT_TRUE(text.contains(formText(keyword.form)));
    }
    for (const char* statute : {"§309 Nr. 9 BGB", "§56 Abs. 3 TKG", "§57 Abs. 1 TKG", "§40 VVG",
                                "§11 Abs. 4 VVG", "§41 Abs. 5 EnWG", "§193 BGB", "§188"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(statute))) << statute;
}

} // namespace
