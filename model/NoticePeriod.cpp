#include "model/NoticePeriod.h"

using namespace Qt::StringLiterals;

namespace {

QDate lastDayOfMonth(QDate date) {
    return QDate(date.year(), date.month(), date.daysInMonth());
}

// A notice "zum Monatsende" can only end the contract on a month's last day: an end in mid-month
// is not one, and the last month end before it is the one the notice must reach in time for.
QDate lastMonthEndOnOrBefore(QDate date) {
    return date == lastDayOfMonth(date) ? date : QDate(date.year(), date.month(), 1).addDays(-1);
}

// Quarters end on 31.03., 30.06., 30.09. and 31.12.
QDate lastQuarterEndOnOrBefore(QDate date) {
    const int lastMonth = ((date.month() - 1) / 3) * 3 + 3;
    const QDate quarterEnd = lastDayOfMonth(QDate(date.year(), lastMonth, 1));
    return date == quarterEnd ? date : QDate(date.year(), lastMonth - 2, 1).addDays(-1);
}

} // namespace

QDate NoticePeriod::deadline(QDate end) const {
    if (!end.isValid())
        return {};
    QDate anchored = end;
    if (anchor == Anchor::MonthEnd)
        anchored = lastMonthEndOnOrBefore(end);
    else if (anchor == Anchor::QuarterEnd)
        anchored = lastQuarterEndOnOrBefore(end);
    if (unit == Unit::Weeks)
        return anchored.addDays(-7 * qint64(count));
    const QDate back = anchored.addMonths(-count); // clamps to the month's last day
    return anchor == Anchor::None || !back.isValid() ? back : lastDayOfMonth(back);
}

std::optional<int> NoticePeriod::noticeDays(QDate end) const {
    const QDate due = deadline(end);
    if (!due.isValid() || due > end)
        return std::nullopt;
    return int(due.daysTo(end));
}

QString NoticePeriod::text() const {
    QString result = QString::number(count) + u' ';
    if (unit == Unit::Months)
        result += count == 1 ? u"Monat"_s : u"Monate"_s;
    else
        result += count == 1 ? u"Woche"_s : u"Wochen"_s;
    if (anchor == Anchor::MonthEnd)
        result += u" zum Monatsende"_s;
    else if (anchor == Anchor::QuarterEnd)
        result += u" zum Quartalsende"_s;
    return result;
}
