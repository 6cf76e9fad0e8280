#include "model/CostReading.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kMaxWholeDigits = 13;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

// "1.234.567": one to three digits, then groups of a '.' and three digits; at least one group.
bool isGrouped(QStringView text) {
    const qsizetype firstDot = text.indexOf(u'.');
    if (firstDot < 1 || firstDot > 3 || !allDigits(text.first(firstDot)))
        return false;
    QStringView rest = text.sliced(firstDot);
    while (!rest.isEmpty()) {
        if (rest.size() < 4 || rest[0] != u'.' || !allDigits(rest.sliced(1, 3)))
            return false;
        rest = rest.sliced(4);
    }
    return true;
}

// The value of plain digits or of groups of them ("1.234"): the dots are skipped. None for more
// digits than an amount may have.
std::optional<qint64> wholeEuros(QStringView text) {
    if (!allDigits(text) && !isGrouped(text))
        return std::nullopt;
    qint64 value = 0;
    qsizetype digits = 0;
    for (QChar c : text) {
        if (c == u'.')
            continue;
        if (++digits > kMaxWholeDigits)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

std::optional<qint64> toCents(QStringView euros, QStringView cents) {
    const std::optional<qint64> whole = wholeEuros(euros);
    if (!whole || cents.size() > 2 || !(cents.isEmpty() || allDigits(cents)))
        return std::nullopt;
    qint64 fraction = 0;
    for (QChar c : cents)
        fraction = fraction * 10 + (c.unicode() - u'0');
    if (cents.size() == 1)
        fraction *= 10;
    return *whole * 100 + fraction;
}

// One leading or trailing "€" or "EUR", in any case.
QStringView withoutCurrency(QStringView text) {
    for (QStringView sign : {u"€"_s, u"EUR"_s}) {
        if (text.startsWith(sign, Qt::CaseInsensitive))
            return text.sliced(sign.size());
        if (text.endsWith(sign, Qt::CaseInsensitive))
            return text.chopped(sign.size());
    }
    return text;
}

} // namespace

std::optional<qint64> readYearlyCost(QStringView text) {
    // Far more than any amount can hold: no need to look at the rest.
    constexpr qsizetype kLongest = 64;
    QVarLengthArray<QChar, kLongest> compact;
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        if (compact.size() == kLongest)
            return std::nullopt;
        compact.append(c);
    }
    const QStringView number = withoutCurrency(QStringView(compact.data(), compact.size()));
    const qsizetype comma = number.indexOf(u',');
    if (comma >= 0) {
        const QStringView cents = number.sliced(comma + 1);
        if (cents.isEmpty() || cents.contains(u','))
            return std::nullopt;
        return toCents(number.first(comma), cents);
    }
    if (isGrouped(number))
        return toCents(number, {});
    const qsizetype dot = number.indexOf(u'.');
    if (dot < 0)
        return toCents(number, {});
    const QStringView cents = number.sliced(dot + 1);
    if (cents.isEmpty())
        return std::nullopt;
    return toCents(number.first(dot), cents);
}

namespace {

QString digitsOf(Cents value) {
    if (value == 0)
        return u"0"_s;
    QString digits;
    while (value > 0) {
        digits.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    }
    return digits;
}

} // namespace

QString formatAmount(Cents cents) {
    const bool negative = cents < 0;
    const Cents value = negative ? -cents : cents;
    const QString euros = digitsOf(value / 100);
    QString grouped;
    for (qsizetype i = 0; i < euros.size(); ++i) {
        if (i > 0 && (euros.size() - i) % 3 == 0)
            grouped += u'.';
        grouped += euros[i];
    }
    const int rest = int(value % 100);
    return (negative ? u"-"_s : QString()) + grouped + u',' + QChar(u'0' + rest / 10) +
           QChar(u'0' + rest % 10);
}

Cents monthOf(Cents yearCents) {
    return (yearCents + 6) / 12;
}

QString formatShare(Cents part, Cents total) {
    return formatTenths(total > 0 ? (part * 2000 + total) / (2 * total) : 0);
}

QString formatTenths(Cents tenths) {
    return u"%1,%2 %"_s.arg(digitsOf(tenths / 10)).arg(int(tenths % 10));
}

QList<Cents> roundedParts(const QList<Cents>& numerators, Cents denominator, Cents target) {
    QList<Cents> parts;
    QList<qsizetype> order;
    parts.reserve(numerators.size());
    Cents given = 0;
    for (qsizetype i = 0; i < numerators.size(); ++i) {
        parts.append(denominator > 0 ? numerators[i] / denominator : 0);
        given += parts.last();
        order.append(i);
    }
    if (denominator <= 0)
        return parts;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return numerators[a] % denominator > numerators[b] % denominator;
    });
    for (qsizetype k = 0; given < target && k < order.size(); ++k, ++given)
        ++parts[order[k]];
    return parts;
}
