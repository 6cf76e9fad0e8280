#include "statement/Booking.h"

using namespace Qt::StringLiterals;

namespace BookingText {

std::optional<qint64> parseAmount(QStringView text, QChar separator, bool* negative) {
    text = text.trimmed();
    bool minus = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        minus = text.front() == u'-';
        text = text.mid(1);
    }
    qint64 euros = 0;
    qsizetype i = 0;
    for (; i < text.size() && text[i].isDigit(); ++i) {
        if (i >= 13)
            return std::nullopt;
        euros = euros * 10 + (text[i].unicode() - u'0');
    }
    if (i == 0)
        return std::nullopt;
    qint64 cents = 0;
    if (i < text.size()) {
        if (text[i] != separator)
            return std::nullopt;
        const QStringView decimals = text.mid(i + 1);
        if (decimals.size() > 2)
            return std::nullopt;
        for (QChar c : decimals) {
            if (!c.isDigit())
                return std::nullopt;
        }
        cents = decimals.isEmpty() ? 0 : decimals.toString().leftJustified(2, u'0').toLongLong();
    }
    if (negative)
        *negative = minus;
    return euros * 100 + cents;
}

QDate parseDay(QStringView text) {
    text = text.trimmed();
    if (text.size() == 10 && text[4] == u'-')
        return QDate::fromString(text.toString(), Qt::ISODate);
    if (text.size() == 10)
        return QDate::fromString(text.toString(), u"dd.MM.yyyy"_s);
    if (text.size() == 8) {
        const QDate day = QDate::fromString(text.toString(), u"dd.MM.yy"_s);
        return day.isValid() ? day.addYears(100) : day; // Qt reads "yy" as 19yy
    }
    return {};
}

QString field(QStringView text) {
    return text.trimmed().left(kMaxField).toString();
}

QString reference(QStringView text) {
    const QString value = field(text);
    return value == u"NOTPROVIDED"_s || value == u"NONREF"_s ? QString() : value;
}

} // namespace BookingText
