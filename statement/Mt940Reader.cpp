#include "statement/Mt940Reader.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The keys of the structured purpose, in the forms of the German banking standard. Those the
// program keeps, and the others, which only end the part before them.
constexpr QStringView kKeys[] = {u"EREF+", u"MREF+", u"CRED+", u"SVWZ+", u"KREF+", u"ABWA+",
                                 u"ABWE+", u"DEBT+", u"COAM+", u"OAMT+", u"IBAN+", u"BIC+"};

// One field of the statement: its tag and its text, continuation lines joined to it.
struct Field {
    QString tag;
    QString text;
};

QList<Field> fieldsOf(QStringView text) {
    static const QRegularExpression tagAtStart(u"^:([0-9]{2}[A-Z]?):"_s);
    QList<Field> fields;
    for (QStringView line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QRegularExpressionMatch match = tagAtStart.match(line.toString());
        if (match.hasMatch()) {
            fields.append({match.captured(1), line.mid(match.capturedLength()).toString()});
        } else if (line.trimmed() == u"-" || line.isEmpty()) {
            continue; // the end of a statement
        } else if (!fields.isEmpty() && fields.last().text.size() < 4 * BookingText::kMaxField) {
            // Field 86 continues on the next lines; the line break is no part of its text.
            if (fields.last().tag != u"86"_s)
                fields.last().text += u'\n';
            fields.last().text += line;
        }
    }
    return fields;
}

// The year of an entry day "MMDD" that lies nearest to the value day: a booking at the turn of
// the year may carry the value day of the year before or after.
QDate entryDay(QStringView monthDay, QDate valueDay) {
    bool okMonth = false, okDay = false;
    const int month = monthDay.left(2).toInt(&okMonth);
    const int dayOfMonth = monthDay.mid(2, 2).toInt(&okDay);
    if (!okMonth || !okDay)
        return {};
    QDate best;
    for (int year : {valueDay.year() - 1, valueDay.year(), valueDay.year() + 1}) {
        const QDate candidate(year, month, dayOfMonth);
        if (candidate.isValid() &&
            (!best.isValid() || qAbs(candidate.daysTo(valueDay)) < qAbs(best.daysTo(valueDay))))
            best = candidate;
    }
    return best;
}

// `:61:` YYMMDD[MMDD](C|D|RC|RD)[funds letter]amount N code reference[//bank reference]
bool readTurnover(QStringView text, Booking& booking) {
    static const QRegularExpression turnover(
        u"^([0-9]{6})([0-9]{4})?(RC|RD|C|D)([A-Z])?([0-9]{1,13}(,[0-9]{0,2})?)"
        u"([A-Z][A-Z0-9]{3})?([^/\\n]*)(//([^\\n]*))?"_s);
    const QRegularExpressionMatch match = turnover.match(text.toString());
    if (!match.hasMatch())
        return false;
    const QString yymmdd = match.captured(1);
    const QDate valueDay(2000 + yymmdd.left(2).toInt(), yymmdd.mid(2, 2).toInt(),
                         yymmdd.mid(4, 2).toInt());
    if (!valueDay.isValid())
        return false;
    const QDate booked =
        match.capturedLength(2) ? entryDay(match.capturedView(2), valueDay) : QDate();
    booking.day = booked.isValid() ? booked : valueDay;
    const QStringView mark = match.capturedView(3);
    // RC reverses a credit (money leaves), RD reverses a debit (money comes back).
    booking.reversal = mark.startsWith(u'R');
    booking.direction =
        mark == u"D" || mark == u"RC" ? Booking::Direction::Debit : Booking::Direction::Credit;
    const std::optional<qint64> cents = BookingText::parseAmount(match.capturedView(5), u',');
    if (!cents)
        return false;
    booking.cents = *cents;
    booking.bankReference = BookingText::reference(match.capturedView(10));
    return true;
}

} // namespace

namespace Mt940Reader {

bool looksLikeMt940(QStringView text) {
    return (text.startsWith(u":20:") || text.contains(u"\n:20:")) && text.contains(u"\n:61:");
}

void readDetails(QStringView field86, Booking& booking) {
    // "GVC?00text?10…": sub-fields after the three-digit business code.
    QString purpose, name;
    qsizetype at = field86.indexOf(u'?');
    while (at >= 0 && at + 2 < field86.size()) {
        const qsizetype next = field86.indexOf(u'?', at + 3);
        const QStringView code = field86.mid(at + 1, 2);
        const QStringView value = field86.mid(at + 3, next < 0 ? -1 : next - at - 3);
        bool ok = false;
        const int number = code.toInt(&ok);
        if (ok && ((number >= 20 && number <= 29) || (number >= 60 && number <= 63)))
            purpose += value; // the purpose's pieces, cut anywhere: joined as they stand
        else if (ok && number == 31)
            booking.iban = BookingText::field(value);
        else if (ok && (number == 32 || number == 33))
            name += value;
        at = next;
    }
    booking.name = BookingText::field(name);
    // The structured purpose: each key's text runs to the next key.
    struct KeyAt {
        qsizetype at;
        QStringView key;
    };
    QList<KeyAt> parts;
    for (QStringView key : kKeys) {
        for (qsizetype found = purpose.indexOf(key); found >= 0;
             found = purpose.indexOf(key, found + key.size()))
            parts.append({found, key});
    }
    std::sort(parts.begin(), parts.end(),
              [](const KeyAt& a, const KeyAt& b) { return a.at < b.at; });
    if (parts.isEmpty()) {
        booking.text = BookingText::field(purpose);
        return;
    }
    QString unkeyed = purpose.left(parts.first().at);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const qsizetype from = parts[i].at + parts[i].key.size();
        const qsizetype to = i + 1 < parts.size() ? parts[i + 1].at : purpose.size();
        const QStringView value = QStringView(purpose).mid(from, qMax<qsizetype>(0, to - from));
        if (parts[i].key == u"EREF+")
            booking.endToEnd = BookingText::reference(value);
        else if (parts[i].key == u"MREF+")
            booking.mandate = BookingText::reference(value);
        else if (parts[i].key == u"CRED+")
            booking.creditorId = BookingText::reference(value);
        else if (parts[i].key == u"SVWZ+")
            booking.text = BookingText::field(value);
    }
    if (booking.text.isEmpty())
        booking.text = BookingText::field(unkeyed);
}

Result read(QStringView text) {
    Result result;
    const QList<Field> fields = fieldsOf(text);
    std::optional<Booking> open;
    for (const Field& field : fields) {
        if (field.tag == u"61"_s) {
            if (open)
                result.bookings.append(*open);
            Booking booking;
            if (!readTurnover(field.text, booking)) {
                result.error =
                    u"Eine Umsatzzeile (:61:) ist nicht lesbar: %1"_s.arg(field.text.left(60));
                result.bookings.clear();
                return result;
            }
            open = booking;
        } else if (field.tag == u"86"_s && open) {
            readDetails(field.text, *open);
            result.bookings.append(*open);
            open.reset();
        } else if (field.tag == u"20"_s && open) {
            result.bookings.append(*open);
            open.reset();
        }
    }
    if (open)
        result.bookings.append(*open);
    return result;
}

} // namespace Mt940Reader
