#include "model/DeadlineRules.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"

namespace {

// A date the fields can show: four-digit years only.
std::optional<QDate> showable(QDate date) {
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return date;
}

} // namespace

namespace DeadlineRules {

std::optional<int> parseDays(const QString& text) {
    bool ok = false;
    const int value = TrimText(text).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QDate> cancelDate(const QString& noticeDaysText, const QString& endDateText,
                                QDate today) {
    const std::optional<int> days = parseDays(noticeDaysText);
    const QDate end = DateText::parse(TrimText(endDateText), today);
    if (!days || !end.isValid())
        return std::nullopt;
    return showable(end.addDays(-(qint64(*days) + kSafetyDays)));
}

bool isDue(QDate cancelDate, QDate today) {
    return cancelDate.isValid() && cancelDate <= today;
}

bool isPassed(QDate cancelDate, QDate today) {
    return cancelDate.isValid() && cancelDate < today;
}

std::optional<int> passedEndYear(const QString& endDateText, QDate today) {
    const QDate end = DateText::parse(TrimText(endDateText), today);
    if (!end.isValid() || end.year() >= today.year())
        return std::nullopt;
    return end.year();
}

QString moveYear(const QString& text, int fromYear, int toYear) {
    QString result = text;
    const QString from = QString::number(fromYear);
    const qsizetype at = result.indexOf(from);
    if (at >= 0)
        result.replace(at, from.size(), QString::number(toYear));
    return result;
}

std::optional<QDate> termEnd(const QString& startText, const QString& daysText, Term term,
                             QDate today) {
    const QDate start = DateText::parse(TrimText(startText), today);
    const std::optional<int> days = parseDays(daysText);
    if (!start.isValid() || !days)
        return std::nullopt;
    const bool fullDays = term == Term::TwoYears || term == Term::ThreeYears;
    return showable(start.addDays(qint64(*days) - (fullDays ? 0 : 1)));
}

} // namespace DeadlineRules
