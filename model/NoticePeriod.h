#pragma once

#include <QDate>
#include <QString>

#include <optional>

// A notice period as contracts state it: a number of months or weeks, possibly only to the end
// of a month or of a quarter. From the contract end it gives the day by which the notice must
// have arrived, and so the notice period in days the contract file stores.
struct NoticePeriod {
    enum class Unit { Months, Weeks };
    enum class Anchor { None, MonthEnd, QuarterEnd };

    int count = 3;
    Unit unit = Unit::Months;
    Anchor anchor = Anchor::None;

    // The day the notice must arrive by, for a contract ending on `end`. The end is first moved
    // back to the last month end on or before it ("zum Monatsende") or to the last quarter end
    // on or before it ("zum Quartalsende"): the cautious choice, as a mid-month end is none of
    // them. Months count back by the calendar; a day the target month lacks becomes its last
    // day, and an anchored period ends on a month's last day as well.
    QDate deadline(QDate end) const;
    // The days from the deadline to `end`; none when the end is no valid date or the deadline
    // would lie after it.
    std::optional<int> noticeDays(QDate end) const;

    // "3 Monate zum Quartalsende", "1 Woche".
    QString text() const;
};
