#pragma once

#include <QDate>

// Periods as the civil code counts them (§§ 187, 188 BGB). Invalid dates give invalid results.
namespace LegalPeriods {

// The last day of a term of `months` months that begins on `start` (the start counts, §187
// Abs. 2): the day before the day with the start's number in the month that many months later;
// where that month lacks the day, its last day (§188 Abs. 2 and 3).
// 31.01.2024 + 1 → 29.02.2024; 15.03.2024 + 24 → 14.03.2026; 01.03.2022 + 24 → 29.02.2024.
QDate termEnd(QDate start, int months);

// The end of a period of `months` months that an event on `day` sets running (§187 Abs. 1,
// §188 Abs. 2 and 3): the day with the same number, else the target month's last day.
QDate monthsAfter(QDate day, int months);
// Counting back from an end: the same rule backwards, with the earlier — cautious — day
// where the month lacks the number (30.06. − 3 months = 30.03.; 31.05. − 3 months = 28.02.).
QDate monthsBefore(QDate day, int months);
// Week periods end on the same weekday.
QDate weeksAfter(QDate day, int weeks);

} // namespace LegalPeriods
