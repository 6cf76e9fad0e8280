#include "law/LegalPeriods.h"

namespace LegalPeriods {

QDate termEnd(QDate start, int months) {
    if (!start.isValid() || months <= 0)
        return {};
    const QDate firstOfTarget = QDate(start.year(), start.month(), 1).addMonths(months);
    if (start.day() > firstOfTarget.daysInMonth())
        return QDate(firstOfTarget.year(), firstOfTarget.month(), firstOfTarget.daysInMonth());
    return QDate(firstOfTarget.year(), firstOfTarget.month(), start.day()).addDays(-1);
}

QDate monthsAfter(QDate day, int months) {
    return day.isValid() ? day.addMonths(months) : QDate(); // addMonths clamps to the last day
}

QDate monthsBefore(QDate day, int months) {
    return day.isValid() ? day.addMonths(-months) : QDate();
}

QDate weeksAfter(QDate day, int weeks) {
    return day.isValid() ? day.addDays(7 * qint64(weeks)) : QDate();
}

} // namespace LegalPeriods
