#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The deadline rules of a contract: the cancellation date lies the notice period plus one week
// before the contract end. Texts are the fields as the user typed them; what does not convert
// yields no result, silently.
namespace DeadlineRules {

constexpr int kSafetyDays = 7;

// EndDate − (NoticeDays + 7) days; none when a field is empty or does not convert.
std::optional<QDate> cancelDate(const QString& noticeDaysText, const QString& endDateText,
                                QDate today);

// Due: the cancellation date is today or earlier. Passed: earlier than today (shown dark red).
bool isDue(QDate cancelDate, QDate today);
bool isPassed(QDate cancelDate, QDate today);

// The year of a valid end date that lies in a year before today's; none otherwise.
std::optional<int> passedEndYear(const QString& endDateText, QDate today);

// Replaces the first occurrence of `fromYear` written as a number by `toYear`.
QString moveYear(const QString& text, int fromYear, int toYear);

enum class Term { OneYear, TwoYears, ThreeYears, Other, None };
// The end of a term of `days` days from `start`: one day less for one year and other terms.
std::optional<QDate> termEnd(const QString& startText, const QString& daysText, Term term,
                             QDate today);

// A decimal integer, as the user typed it; none for anything else.
std::optional<int> parseDays(const QString& text);

} // namespace DeadlineRules
