#include "model/DeadlineRules.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace DeadlineRules;

namespace {

const QDate kToday(2026, 12, 15);

struct CancelCase {
    const char* notice;
    const char* end;
    QDate expected; // invalid: no result
};

class CancelDateRule : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelDateRule, IsEndMinusNoticeMinusOneWeek) {
    const std::optional<QDate> result =
        cancelDate(QString::fromUtf8(GetParam().notice), QString::fromUtf8(GetParam().end), kToday);
    EXPECT_EQ(result.value_or(QDate()), GetParam().expected)
        << GetParam().notice << " / " << GetParam().end;
}

INSTANTIATE_TEST_SUITE_P(Rows, CancelDateRule,
                         ::testing::Values(CancelCase{"90", "31.03.2025", {2024, 12, 24}},
                                           CancelCase{"0", "31.12.2026", {2026, 12, 24}},
                                           CancelCase{" 30 ", " 31.12.2027 ", {2027, 11, 24}},
                                           CancelCase{"365", "1.1.28", {2026, 12, 25}},
                                           CancelCase{"-7", "31.12.2026", {2026, 12, 31}},
                                           CancelCase{"", "31.12.2026", {}},
                                           CancelCase{"90", "", {}},
                                           CancelCase{"drei", "31.12.2026", {}},
                                           CancelCase{"90", "31.13.2026", {}},
                                           CancelCase{"2147483647", "31.12.2026", {}}));

TEST(DeadlineRules, DueIncludesTodayButOnlyEarlierDatesArePassed) {
    EXPECT_TRUE(isDue(kToday, kToday));
    EXPECT_FALSE(isPassed(kToday, kToday));
    EXPECT_TRUE(isDue(kToday.addDays(-1), kToday));
    EXPECT_TRUE(isPassed(kToday.addDays(-1), kToday));
    EXPECT_FALSE(isDue(kToday.addDays(1), kToday));
    EXPECT_FALSE(isDue(QDate(), kToday));
}

TEST(DeadlineRules, PassedEndYearOnlyForValidDatesOfEarlierYears) {
    EXPECT_EQ(passedEndYear(u"28.02.2023"_s, kToday), 2023);
    EXPECT_EQ(passedEndYear(u"31.12.2025"_s, kToday), 2025);
    EXPECT_EQ(passedEndYear(u"01.01.2026"_s, kToday), std::nullopt);
    EXPECT_EQ(passedEndYear(u""_s, kToday), std::nullopt);
    EXPECT_EQ(passedEndYear(u"bald"_s, kToday), std::nullopt);
}

TEST(DeadlineRules, MoveYearReplacesOnlyTheFirstOccurrence) {
    EXPECT_EQ(moveYear(u"28.02.2023"_s, 2023, 2026), u"28.02.2026"_s);
    EXPECT_EQ(moveYear(u"01.03.2022"_s, 2023, 2026), u"01.03.2022"_s);
    EXPECT_EQ(moveYear(u"2023 bis 2023"_s, 2023, 2026), u"2026 bis 2023"_s);
}

struct TermCase {
    const char* start;
    const char* days;
    Term term;
    QDate expected;
};

class TermEnd : public ::testing::TestWithParam<TermCase> {};

TEST_P(TermEnd, CountsFromTheStart) {
    const std::optional<QDate> end =
        termEnd(QString::fromUtf8(GetParam().start), QString::fromUtf8(GetParam().days),
                GetParam().term, kToday);
    EXPECT_EQ(end.value_or(QDate()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TermEnd,
    ::testing::Values(TermCase{"01.01.2023", "365", Term::OneYear, {2023, 12, 31}},
                      TermCase{"01.01.2023", "730", Term::TwoYears, {2024, 12, 31}},
                      TermCase{"01.01.2025", "730", Term::TwoYears, {2027, 1, 1}},
                      TermCase{"01.01.2025", "1095", Term::ThreeYears, {2028, 1, 1}},
                      TermCase{"01.01.2024", "100", Term::Other, {2024, 4, 9}},
                      TermCase{"01.01.2024", "100", Term::None, {2024, 4, 9}},
                      TermCase{"01.01.2024", "x", Term::Other, {}},
                      TermCase{"Januar", "365", Term::OneYear, {}}));

} // namespace
