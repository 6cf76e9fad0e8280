#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Money in whole cents. Sums of many large amounts pass 64 bits, so they are kept in 128.
using Cents = __int128;

// The yearly cost of a contract, as the user typed it, read as euros and cents:
// - white space anywhere (no-break spaces too) is ignored; then one leading or trailing "€" or
//   "EUR" (any case);
// - with one ',': plain digits or groups d{1,3}(.ddd)+, then ',' and one or two cent digits;
// - without ',': groups d{1,3}(.ddd)+ are whole euros ("1.234"); otherwise digits with an
//   optional '.' and one or two decimals ("12.5");
// - more than 13 digits before the decimals, and anything else, is no readable cost.
std::optional<qint64> readYearlyCost(QStringView text);

// "1.234,56": euros with '.' between thousands, ',' and two cent digits.
QString formatAmount(Cents cents);
// A month of a yearly amount: a twelfth, rounded half up to a cent.
Cents monthOf(Cents yearCents);
// "12,5 %": the share of `part` in `total`, rounded half up to a tenth; "0,0 %" of nothing.
QString formatShare(Cents part, Cents total);
// "12,5 %" of a share in tenths of a percent.
QString formatTenths(Cents tenths);

// The parts numerators[i] / denominator rounded so that they add up to `target` (the rounded
// whole): each part rounded down, and the units still missing given to the parts with the
// largest remainders, the earlier part first on a tie (largest remainder method).
QList<Cents> roundedParts(const QList<Cents>& numerators, Cents denominator, Cents target);
