#pragma once

#include "statement/BankCsv.h"
#include "statement/Booking.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A bank statement file as the user downloaded it from online banking: camt.053 (one XML file or
// a ZIP of them), MT940, or a bank's CSV export. It is only read, never copied.
namespace StatementFile {

enum class Format { None, Camt, CamtZip, Mt940, Csv };

// Larger files are no statement of a private account (a year of camt.053 is a few MB).
inline constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;

struct Result {
    Format format = Format::None;
    QList<Booking> bookings;
    qsizetype notBooked = 0;
    QString layout; // a CSV's known layout, when recognised
    // A CSV whose layout is unknown and whose columns the user has not assigned yet: its table,
    // for the assignment. No error then.
    std::optional<BankCsv::Table> unassigned;
    QString error; // German, naming the file; empty when read
    bool ok() const { return error.isEmpty() && !unassigned; }
};

// The column assignment kept for a CSV header's key, if the user made one.
using ColumnsOfHeader = std::function<std::optional<BankCsv::Columns>(const QString& key)>;

Result read(const QString& path, const ColumnsOfHeader& assigned = {});
// The same for bytes in memory; `name` is the file's name for messages.
Result readBytes(const QByteArray& bytes, const QString& name,
                 const ColumnsOfHeader& assigned = {});
// A CSV with the columns the user assigned.
Result readCsv(const BankCsv::Table& table, const BankCsv::Columns& columns, const QString& name);

} // namespace StatementFile
