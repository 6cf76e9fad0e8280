#pragma once

#include "csv/CsvText.h"
#include "statement/Booking.h"

#include <QList>
#include <QString>

#include <optional>

// The CSV exports of German banks' online banking. A few common layouts are known by their
// header; for any other the user assigns the columns once, kept by the header's key.
namespace BankCsv {

// Where each field stands: a column index, -1 when the file has none.
struct Columns {
    int day = -1;
    int amount = -1; // negative for a debit
    int name = -1;   // the other party; of debits only when `creditName` is set
    int creditName = -1;
    int text = -1;
    int iban = -1;
    int creditorId = -1;
    int mandate = -1;
    int endToEnd = -1;
    int status = -1; // a status text; "vorgemerkt" is not booked

    // The least a booking needs: its day, amount and the other party.
    bool isComplete() const { return day >= 0 && amount >= 0 && name >= 0; }
    // "day=0;amount=3;…" and back (as kept in extras.ini); none for a broken text.
    QString toText() const;
    static std::optional<Columns> fromText(const QString& text);
    bool operator==(const Columns&) const = default;
};

struct Layout {
    QString name; // "Sparkasse (CSV-CAMT)", …
    Columns columns;
};
// The layouts known by their header.
QStringList knownLayoutNames();

struct Table {
    CsvText::Table table;
    qsizetype header = 0; // the record that heads the columns (banks put lines above it)
};
// The bytes as a table; `error` (German) when they are no CSV.
std::optional<Table> table(const QByteArray& bytes, QString& error);
// A known layout whose header stands within the first records; moves `header` to it.
std::optional<Layout> recognise(Table& table);
// The key of a header under which its column assignment is kept.
QString headerKey(const Table& table);

struct Result {
    QList<Booking> bookings;
    qsizetype notBooked = 0;
    QString error; // German; the first record that cannot be read
};
Result read(const Table& table, const Columns& columns);

} // namespace BankCsv
