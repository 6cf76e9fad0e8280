#include "common/DateText.h"

#include <QList>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

const QString kFallbackFormat = DateText::kFixedFormat.toString();

struct DateOrder {
    QChar order[3]; // 'd', 'M', 'y' in the order the locale writes them
    QChar separator;
};

bool isNumericShortFormat(const QString& format) {
    return !format.contains(u"MMM"_s) && !format.contains(u"ddd"_s) && format.count(u'd') >= 1 &&
           format.count(u'M') >= 1 && format.count(u'y') >= 2;
}

DateOrder orderOf(const QString& format) {
    DateOrder result{{u'd', u'M', u'y'}, u'.'};
    int found = 0;
    bool separatorSet = false;
    QChar last;
    for (QChar c : format) {
        if (c == u'd' || c == u'M' || c == u'y') {
            if (c != last && found < 3)
                result.order[found++] = c;
        } else if (!separatorSet && found > 0 && !c.isSpace()) {
            result.separator = c;
            separatorSet = true;
        }
        last = c;
    }
    return result;
}

int yearFromDigits(QStringView digits, QDate today) {
    const int value = digits.toInt();
    if (digits.size() == 4)
        return value;
    int year = today.year() / 100 * 100 + value;
    if (year > today.year() + 50)
        year -= 100;
    else if (year < today.year() - 50)
        year += 100;
    return year;
}

// The number of `length` digits from `from`; -1 where one is not a digit.
int digitsAt(QStringView text, qsizetype from, qsizetype length) {
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return value;
}

bool allDigits(QStringView text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

namespace DateText {

QString shortDateFormat(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return kFallbackFormat;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!isNumericShortFormat(format))
        return kFallbackFormat;
    if (!format.contains(u"yyyy"_s))
        format.replace(u"yy"_s, u"yyyy"_s);
    return format;
}

QString format(QDate date, const QLocale& locale) {
    return locale.toString(date, shortDateFormat(locale));
}

QString text(QDate date, Form form) {
    switch (form) {
    case Form::Screen:
        return format(date);
    case Form::Fixed:
        return date.toString(kFixedFormat);
    case Form::Stored:
        return date.toString(Qt::ISODate);
    }
    return {};
}

QDate parse(QStringView text, QDate today, const QLocale& locale) {
    return Reader(today, locale)(text);
}

QDate parseFixed(QStringView text) {
    if (text.size() != 10 || text[2] != u'.' || text[5] != u'.')
        return {};
    const int day = digitsAt(text, 0, 2), month = digitsAt(text, 3, 2), year = digitsAt(text, 6, 4);
    if (day < 0 || month < 0 || year < 0)
        return {};
    return QDate(year, month, day); // invalid for a day that does not exist
}

QDate parseStored(QStringView text) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    if (day < 0 || month < 0 || year < 0)
        return {};
    return QDate(year, month, day);
}

Reader::Reader(QDate today, const QLocale& locale)
    : m_today(today), m_format(shortDateFormat(locale)) {
    const DateOrder order = orderOf(m_format);
    std::copy(std::begin(order.order), std::end(order.order), m_order);
    m_separator = order.separator;
}

QDate Reader::operator()(QStringView text) const {
    const QDate date = read(text, m_order, m_separator);
    // A contract file written on a German desktop keeps its dates as dd.MM.yyyy: where this
    // desktop's form has another separator, that form is read too, so that no date of such a
    // file is lost under an English or French desktop. It cannot be taken for the desktop's own
    // form, whose separator differs.
    if (!date.isValid() && m_separator != u'.') {
        static constexpr QChar kGerman[3] = {u'd', u'M', u'y'};
        return read(text, kGerman, u'.');
    }
    return date;
}

QDate Reader::exact(QStringView text) const {
    if (text.size() != m_format.size())
        return {};
    int day = 0, month = 0, year = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar f = m_format[i];
        int* part = f == u'd' ? &day : f == u'M' ? &month : f == u'y' ? &year : nullptr;
        if (!part) {
            if (text[i] != f)
                return {};
            continue;
        }
        if (text[i] < u'0' || text[i] > u'9')
            return {};
        *part = *part * 10 + (text[i].unicode() - u'0');
    }
    return QDate(year, month, day);
}

QDate Reader::read(QStringView text, const QChar (&order)[3], QChar separator) const {
    QList<QStringView> parts = text.trimmed().split(separator);
    if (parts.size() == 4 && parts.last().trimmed().isEmpty())
        parts.removeLast(); // formats such as "yyyy. MM. dd."
    if (parts.size() != 3)
        return {};

    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QStringView part = parts[i].trimmed();
        if (!allDigits(part))
            return {};
        if (order[i] == u'y') {
            if (part.size() != 2 && part.size() != 4)
                return {};
            year = yearFromDigits(part, m_today);
        } else {
            if (part.size() > 2)
                return {};
            (order[i] == u'd' ? day : month) = part.toInt();
        }
    }
    return QDate(year, month, day);
}

} // namespace DateText
