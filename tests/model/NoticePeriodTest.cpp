#include "model/NoticePeriod.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Unit = NoticePeriod::Unit;
using Anchor = NoticePeriod::Anchor;

struct Case {
    const char* name;
    NoticePeriod period;
    QDate end;
    QDate deadline;
    int days;
};

class NoticePeriodTable : public ::testing::TestWithParam<Case> {};

TEST_P(NoticePeriodTable, GivesTheDeadlineAndTheDaysToTheEnd) {
    const Case& c = GetParam();
    EXPECT_EQ(c.period.deadline(c.end), c.deadline);
    EXPECT_EQ(c.period.noticeDays(c.end), std::optional<int>(c.days));
}

INSTANTIATE_TEST_SUITE_P(
    Periods, NoticePeriodTable,
    ::testing::Values(
        Case{"OneMonth", {1, Unit::Months, Anchor::None}, {2027, 3, 15}, {2027, 2, 15}, 28},
        Case{"ThreeMonths", {3, Unit::Months, Anchor::None}, {2027, 6, 30}, {2027, 3, 30}, 92},
        Case{"SixMonthsOverTheYear",
             {6, Unit::Months, Anchor::None},
             {2027, 3, 31},
             {2026, 9, 30},
             182},
        Case{"ThirtyFirstClampsToFebruary",
             {3, Unit::Months, Anchor::None},
             {2027, 5, 31},
             {2027, 2, 28},
             92},
        Case{"ThirtyFirstClampsToLeapDay",
             {3, Unit::Months, Anchor::None},
             {2028, 5, 31},
             {2028, 2, 29},
             92},
        Case{"ThirtyFirstClampsToThirtieth",
             {1, Unit::Months, Anchor::None},
             {2027, 12, 31},
             {2027, 11, 30},
             31},
        Case{"SixWeeks", {6, Unit::Weeks, Anchor::None}, {2027, 3, 31}, {2027, 2, 17}, 42},
        Case{"WeeksOverALeapDay", {2, Unit::Weeks, Anchor::None}, {2028, 3, 7}, {2028, 2, 22}, 14},
        Case{"MonthEndExample",
             {3, Unit::Months, Anchor::MonthEnd},
             {2027, 6, 30},
             {2027, 3, 31},
             91},
        // An end in mid-month is no month end: the last one before it counts.
        Case{"MonthEndGoesBackToTheLastOne",
             {1, Unit::Months, Anchor::MonthEnd},
             {2027, 5, 15},
             {2027, 3, 31},
             45},
        Case{"TwoMonthsToTheLastMonthEnd",
             {2, Unit::Months, Anchor::MonthEnd},
             {2027, 5, 15},
             {2027, 2, 28},
             76},
        Case{"MonthEndOnTheMonthsLastDay",
             {1, Unit::Months, Anchor::MonthEnd},
             {2027, 4, 30},
             {2027, 3, 31},
             30},
        Case{"MonthEndTheDayAfterTheMonthsLastDay",
             {1, Unit::Months, Anchor::MonthEnd},
             {2027, 5, 1},
             {2027, 3, 31},
             31},
        Case{"MonthEndBackToALeapDay",
             {1, Unit::Months, Anchor::MonthEnd},
             {2028, 3, 15},
             {2028, 1, 31},
             44},
        Case{"MonthEndOnALeapDay",
             {1, Unit::Months, Anchor::MonthEnd},
             {2028, 2, 29},
             {2028, 1, 31},
             29},
        Case{"MonthEndWeeksInMidMonth",
             {1, Unit::Weeks, Anchor::MonthEnd},
             {2027, 6, 10},
             {2027, 5, 24},
             17},
        Case{"MonthEndInALeapYear",
             {1, Unit::Months, Anchor::MonthEnd},
             {2028, 3, 31},
             {2028, 2, 29},
             31},
        Case{"MonthEndWeeks", {2, Unit::Weeks, Anchor::MonthEnd}, {2027, 4, 30}, {2027, 4, 16}, 14},
        Case{"QuarterEndOnAQuarterEnd",
             {3, Unit::Months, Anchor::QuarterEnd},
             {2027, 6, 30},
             {2027, 3, 31},
             91},
        Case{"QuarterEndGoesBackToTheLastOne",
             {3, Unit::Months, Anchor::QuarterEnd},
             {2027, 8, 15},
             {2027, 3, 31},
             137},
        Case{"QuarterEndSixWeeks",
             {6, Unit::Weeks, Anchor::QuarterEnd},
             {2027, 8, 15},
             {2027, 5, 19},
             88},
        Case{"QuarterEndAtTheTurnOfTheYear",
             {1, Unit::Months, Anchor::QuarterEnd},
             {2027, 1, 20},
             {2026, 11, 30},
             51},
        Case{"QuarterEndIntoALeapFebruary",
             {1, Unit::Months, Anchor::QuarterEnd},
             {2028, 3, 31},
             {2028, 2, 29},
             31}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(NoticePeriod, ADeadlineAfterTheEndOrNoEndGivesNoDays) {
    // An anchored period never reaches past the end, as the anchor lies on or before it; a
    // negative count would.
    const NoticePeriod week{1, Unit::Weeks, Anchor::MonthEnd};
    EXPECT_LE(week.deadline({2027, 6, 10}), QDate(2027, 6, 10));
    EXPECT_EQ((NoticePeriod{-1, Unit::Weeks, Anchor::None}.noticeDays({2027, 6, 10})),
              std::nullopt);
    EXPECT_EQ(NoticePeriod{}.noticeDays(QDate()), std::nullopt);
    EXPECT_FALSE(NoticePeriod{}.deadline(QDate()).isValid());
}

TEST(NoticePeriod, NamesItselfInGerman) {
    EXPECT_EQ((NoticePeriod{1, Unit::Months, Anchor::None}.text()), u"1 Monat"_s);
    EXPECT_EQ((NoticePeriod{3, Unit::Months, Anchor::QuarterEnd}.text()),
              u"3 Monate zum Quartalsende"_s);
    EXPECT_EQ((NoticePeriod{1, Unit::Weeks, Anchor::MonthEnd}.text()), u"1 Woche zum Monatsende"_s);
    EXPECT_EQ((NoticePeriod{6, Unit::Weeks, Anchor::None}.text()), u"6 Wochen"_s);
}

} // namespace
