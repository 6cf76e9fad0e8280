#include "statement/BankCsv.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace {

// A layout as its header names the columns; an empty name: the file has no such column.
struct KnownLayout {
    QStringView name;
    QStringView day, amount, nameColumn, creditName, text, iban, creditorId, mandate, endToEnd,
        status;
};
constexpr KnownLayout kLayouts[] = {
    {u"Sparkasse (CSV-CAMT)",
     u"Buchungstag",
     u"Betrag",
     u"Beguenstigter/Zahlungspflichtiger",
     {},
     u"Verwendungszweck",
     u"Kontonummer/IBAN",
     u"Glaeubiger ID",
     u"Mandatsreferenz",
     u"Kundenreferenz (End-to-End)",
     u"Info"},
    {u"DKB", u"Buchungsdatum", u"Betrag (€)", u"Zahlungsempfänger*in", u"Zahlungspflichtige*r",
     u"Verwendungszweck", u"IBAN", u"Gläubiger-ID", u"Mandatsreferenz", u"Kundenreferenz",
     u"Status"},
    {u"ING",
     u"Buchung",
     u"Betrag",
     u"Auftraggeber/Empfänger",
     {},
     u"Verwendungszweck",
     {},
     {},
     {},
     {},
     {}},
};

// Banks put a few lines (account, period) above the header.
constexpr qsizetype kHeaderSearch = 30;

int columnOf(const CsvText::Record& header, QStringView name) {
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        if (header.fields[i].trimmed() == name)
            return int(i);
    }
    return -1;
}

struct ColumnKey {
    QStringView key;
    int BankCsv::Columns::*member;
};
constexpr ColumnKey kColumnKeys[] = {
    {u"day", &BankCsv::Columns::day},
    {u"amount", &BankCsv::Columns::amount},
    {u"name", &BankCsv::Columns::name},
    {u"credit-name", &BankCsv::Columns::creditName},
    {u"text", &BankCsv::Columns::text},
    {u"iban", &BankCsv::Columns::iban},
    {u"creditor", &BankCsv::Columns::creditorId},
    {u"mandate", &BankCsv::Columns::mandate},
    {u"e2e", &BankCsv::Columns::endToEnd},
    {u"status", &BankCsv::Columns::status},
};

QStringView at(const CsvText::Record& record, int column) {
    return column >= 0 && column < record.fields.size() ? record.fields[column] : QStringView();
}

// "-1.234,56 €": thousands points and the currency left out.
std::optional<qint64> amountOf(QStringView text, bool& negative) {
    QString plain;
    for (QChar c : text) {
        if (c.isDigit() || c == u',' || c == u'-' || c == u'+' || c == u'.')
            plain += c;
    }
    if (plain.contains(u','))
        plain.remove(u'.');
    else if (plain.count(u'.') == 1 && plain.size() - plain.indexOf(u'.') <= 3)
        plain.replace(u'.', u',');
    return BookingText::parseAmount(plain, u',', &negative);
}

} // namespace

namespace BankCsv {

QString Columns::toText() const {
    QStringList parts;
    for (const ColumnKey& key : kColumnKeys) {
        if (this->*key.member >= 0)
            parts.append(key.key.toString() + u'=' + QString::number(this->*key.member));
    }
    return parts.join(u';');
}

std::optional<Columns> Columns::fromText(const QString& text) {
    Columns columns;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        bool ok = false;
        const int column = equals > 0 ? part.mid(equals + 1).toInt(&ok) : -1;
        if (!ok || column < 0 || column > 1000)
            return std::nullopt;
        bool known = false;
        for (const ColumnKey& key : kColumnKeys) {
            if (part.left(equals) == key.key) {
                columns.*key.member = column;
                known = true;
            }
        }
        if (!known)
            return std::nullopt;
    }
    return columns;
}

QStringList knownLayoutNames() {
    QStringList names;
    for (const KnownLayout& layout : kLayouts)
        names.append(layout.name.toString());
    return names;
}

std::optional<Table> table(const QByteArray& bytes, QString& error) {
    const std::optional<QString> text = CsvText::decode(bytes);
    if (!text) {
        error = u"Die Datei ist als Text nicht lesbar."_s;
        return std::nullopt;
    }
    const QChar delimiter = CsvText::delimiterOf(*text);
    CsvText::Parsed parsed = CsvText::parse(*text, delimiter);
    if (!parsed.table) {
        error = parsed.error;
        return std::nullopt;
    }
    return Table{std::move(*parsed.table), 0};
}

std::optional<Layout> recognise(Table& table) {
    const qsizetype last = qMin(kHeaderSearch, table.table.records.size());
    for (qsizetype i = 0; i < last; ++i) {
        const CsvText::Record& header = table.table.records[i];
        for (const KnownLayout& known : kLayouts) {
            Columns columns;
            columns.day = columnOf(header, known.day);
            columns.amount = columnOf(header, known.amount);
            columns.name = columnOf(header, known.nameColumn);
            columns.creditName = columnOf(header, known.creditName);
            columns.text = columnOf(header, known.text);
            columns.iban = columnOf(header, known.iban);
            columns.creditorId = columnOf(header, known.creditorId);
            columns.mandate = columnOf(header, known.mandate);
            columns.endToEnd = columnOf(header, known.endToEnd);
            columns.status = columnOf(header, known.status);
            // Every column the layout names must be there: a near layout is another bank's.
            const bool whole = columns.isComplete() && columns.text >= 0 &&
                               (known.creditName.isEmpty() || columns.creditName >= 0) &&
                               (known.iban.isEmpty() || columns.iban >= 0) &&
                               (known.creditorId.isEmpty() || columns.creditorId >= 0) &&
                               (known.mandate.isEmpty() || columns.mandate >= 0);
            if (whole) {
                table.header = i;
                return Layout{known.name.toString(), columns};
            }
        }
    }
    return std::nullopt;
}

QString headerKey(const Table& table) {
    if (table.header >= table.table.records.size())
        return {};
    QStringList names;
    for (QStringView field : table.table.records[table.header].fields)
        names.append(field.trimmed().toString());
    return QString::fromLatin1(
        QCryptographicHash::hash(names.join(u'\x1f').toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16));
}

Result read(const Table& table, const Columns& columns) {
    Result result;
    const QList<CsvText::Record>& records = table.table.records;
    for (qsizetype i = table.header + 1; i < records.size(); ++i) {
        const CsvText::Record& record = records[i];
        const QStringView dayText = at(record, columns.day);
        const QStringView amountText = at(record, columns.amount);
        if (dayText.trimmed().isEmpty() && amountText.trimmed().isEmpty())
            continue; // a closing line (balance, sums) without a booking
        if (at(record, columns.status).contains(u"vorgemerkt", Qt::CaseInsensitive)) {
            ++result.notBooked;
            continue;
        }
        Booking booking;
        booking.day = BookingText::parseDay(dayText);
        bool negative = false;
        const std::optional<qint64> cents = amountOf(amountText, negative);
        if (!booking.day.isValid() || !cents) {
            result.error = u"Zeile %1 ist keine Buchung (Tag „%2“, Betrag „%3“)."_s.arg(
                QString::number(record.line), dayText.left(20).toString(),
                amountText.left(20).toString());
            result.bookings.clear();
            return result;
        }
        booking.cents = *cents;
        booking.direction = negative ? Booking::Direction::Debit : Booking::Direction::Credit;
        const int nameColumn =
            !negative && columns.creditName >= 0 ? columns.creditName : columns.name;
        booking.name = BookingText::field(at(record, nameColumn));
        booking.text = BookingText::field(at(record, columns.text));
        booking.iban = BookingText::field(at(record, columns.iban));
        booking.creditorId = BookingText::reference(at(record, columns.creditorId));
        booking.mandate = BookingText::reference(at(record, columns.mandate));
        booking.endToEnd = BookingText::reference(at(record, columns.endToEnd));
        result.bookings.append(booking);
    }
    return result;
}

} // namespace BankCsv
