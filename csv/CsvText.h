#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

// Spreadsheet files (CSV) as the program writes and reads them.
namespace CsvText {

// One record: fields joined by `delimiter`, a field holding the delimiter, '"', CR or LF quoted
// with its quotes doubled (RFC 4180), ended by CR LF.
QByteArray row(const QStringList& fields, QChar delimiter = u';');

// Spreadsheets take a cell that begins with '=', '@', '+' or '-' (and some that begin with a tab
// or CR) as a formula. Such a cell is written with a leading apostrophe, which spreadsheets show
// as text and do not evaluate; numbers ("-12,50") and phone numbers ("+49 30 123456") stay as
// they are. A cell that begins with apostrophes before such a start gets one more, so that
// reading back removes exactly the one added: a round trip through the program is lossless.
bool needsFormulaGuard(QStringView cell);
// Whether a cell may start with `c` without a look at the rest: most cells.
inline bool startsSafely(char16_t c) {
    return c != u'=' && c != u'@' && c != u'+' && c != u'-' && c != u'\t' && c != u'\r' &&
           c != u'\'';
}
// The cell as written: with the guarding apostrophe where it needs one.
QString guardedCell(const QString& cell);
// The cell as read back: without the apostrophe that writing added.
QStringView unguardedCell(QStringView cell);

// A file's bytes as text: UTF-16 with its byte-order mark, UTF-8 with or without one (a file
// that is valid UTF-8 is read as UTF-8), otherwise Windows-1252. None for UTF-16 that breaks off.
std::optional<QString> decode(const QByteArray& bytes);

// The delimiter of a file: the most frequent of ';', ',' and tab outside quotes in its first
// record; ties go to ';'.
QChar delimiterOf(QStringView text);

struct Record {
    int line = 0; // the line of the file it starts on, from 1
    // Views into the table's text, or into its unquoted copies of quoted fields.
    QList<QStringView> fields;
};
struct Table {
    QList<Record> records; // the header first; empty lines are left out
    // What the fields are views of; kept as long as the table.
    QString text;
    std::deque<QString> unquoted;
};
struct Parsed {
    std::optional<Table> table;
    QString error; // German, when there is no table
};
// Cuts text into records: quoted fields with doubled quotes inside; a line break inside quotes
// (CR LF, CR or LF) becomes one blank, as a contract is one line. A quote never closed, and a
// NUL character, are errors.
Parsed parse(QString text, QChar delimiter);

} // namespace CsvText
