#pragma once

#include "book/ContractIdentity.h"
#include "common/FileResult.h"
#include "common/LineStore.h"
#include "csv/CsvText.h"

#include "law/LawFacts.h"
#include <QByteArray>
#include <QDate>
#include <QHash>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The contracts in and out of spreadsheets.
namespace CsvExchange {

// The names of a column of monthly amounts ("Monatsbeitrag", "Abschlag", …): an import takes
// twelve times the amount as the yearly cost.
const QStringList& monthlyCaptions();
// What the preview offers an unknown column to be taken as: the main window's captions of the
// contract's fields, then "Monatsbetrag".
QStringList assignableCaptions();

// The columns behind the contract's fields, from its Vertragsakte: "Vertragsschluss",
// "Vertragsform", "Beginn der Mindestlaufzeit", "Mindestlaufzeit (Monate)", "Ende der
// Mindestlaufzeit".
const QStringList& lawCaptions();

// UTF-8 with a byte-order mark, ';', CR LF; a header of the main window's captions in the
// order of the contract file and the law columns, then one row per contract with every field
// as stored and its confirmed law attributes (dates dd.MM.yyyy) from `law`, by identity key.
// The cancellation's columns follow the state on `today`.
QByteArray exportContracts(const LineStore& lines, const ContractLaw::FactsByKey& law = {},
                           QDate today = {});

// A file to import, read whole; refused when it is no regular file, larger than kMaxBytes,
// empty, or no text.
constexpr qint64 kMaxBytes = 32 * 1024 * 1024;
struct ReadFile {
    std::optional<CsvText::Table> table;
    QString error; // German
};
ReadFile readFile(const QString& path);
ReadFile readBytes(const QByteArray& bytes);

// What an import would do, shown before anything is written.
struct Plan {
    struct Row {
        int line = 0; // where the row starts in the file
        QString company;
        QString contractNo;
        QString type;
        QString reason;  // why it is skipped or not imported
        QString changes; // the values the import changed, for the preview
        // A row with values that cannot be read: its line imported anyway, those fields empty
        // and their texts in "Zusatzinfo"; empty for other problems.
        QString lineAnyway;
    };
    QString error;          // German: nothing can be imported (no company column, no rows)
    bool cancelled = false; // the progress callback asked to stop: the plan is incomplete
    QList<Row> added;
    QStringList lines; // the contract lines of the added rows, as the file stores them
    // The law attributes of each of `lines` (empty where the file gives none); a form the file
    // names counts as confirmed.
    QList<ContractLaw::Facts> law;
    QList<Row> duplicates;
    // The law facts of the rows of contracts the book has already (by company and number), where
    // the file gives any: an import killed before it recorded them is completed by importing the
    // same file again.
    QList<std::pair<ContractIdentity, ContractLaw::Facts>> lawOfKnown;
    QList<Row> problems;
    QStringList unknownColumns;
    // The columns whose names are unknown (not those named twice), by position and name: what
    // the preview lets the user assign.
    struct Column {
        qsizetype at = 0;
        QString name;
    };
    QList<Column> assignable;
    // The lines of the problem rows that can be imported anyway ("trotzdem importieren").
    QStringList linesAnyway() const;
    // The file lines of the rows to import (new, or imported anyway) without an e-mail address:
    // such a contract can be saved in the main window only once one is filled in.
    QList<int> rowsWithoutEmail() const;

    // One line per kind: added, skipped as duplicates, not imported, unknown columns; at most
    // kListedRows rows are named per kind.
    static constexpr qsizetype kListedRows = 20;
    QStringList summary() const;
};

// Why the file's header rules an import out (no company column); empty when it does not.
QString headerError(const CsvText::Table& table);

// Maps the columns by their header names, turns each row into a contract, and leaves out what
// the contract file or an earlier row already has (same trimmed company and contract number).
// `progress`, when given, is told every few thousand rows how many of how many are done; it
// returns false to stop the planning.
using Progress = std::function<bool(qsizetype done, qsizetype total)>;
// The caption a column is taken as, by its position, where the user assigned one (one of
// assignableCaptions()); it stands for the column's own name.
using Assignments = QHash<qsizetype, QString>;
Plan plan(const CsvText::Table& table, const LineStore& existing, QDate today,
          const Progress& progress = {}, const Assignments& assigned = {});

} // namespace CsvExchange
