#pragma once

#include "book/ContractIdentity.h"
#include "common/FileResult.h"
#include "common/LineStore.h"
#include "csv/CsvExchange.h"

#include <QDate>
#include <QString>

#include <optional>

class ContractBook;

// The contracts of a CSV file taken into the contract book, for the window and the command line
// alike: the file is read and planned (what is new, what the book has, what cannot be read),
// planned again against the book as it stands just before the write, and appended in one write.
class ContractImport {
  public:
    explicit ContractImport(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    // Reads the file. Unless Read, error() says why nothing of it can be imported.
    enum class Reading { Read, NoTable, NotImportable };
    Reading read();
    // What the import would add to these lines. Planned again whenever the lines may have
    // changed; `progress` may stop it (the plan then tells it was cancelled).
    const CsvExchange::Plan& planAgainst(const LineStore& lines, QDate today,
                                         const CsvExchange::Progress& progress = {});
    const CsvExchange::Plan& plan() const { return m_plan; }
    // The captions the user gave unknown columns; every later plan takes them.
    void assign(CsvExchange::Assignments assigned) { m_assigned = std::move(assigned); }
    // German: why the file cannot be read or nothing of it can be imported; empty otherwise.
    QString error() const;

    // The lines the import appends: the new contracts, and with `withUnreadable` also the rows
    // with values that could not be read (those fields empty, their texts in "Zusatzinfo").
    QStringList linesToAdd(bool withUnreadable) const;
    // Appends them to the book in one write.
    FileResult appendTo(ContractBook& book, bool withUnreadable) const;
    // After appendTo(): the identity of each appended contract whose row gave law attributes
    // (Vertragsschluss, Vertragsform, …), with them; `firstAppended` is the book's count
    // before the append.
    QList<std::pair<ContractIdentity, ContractLaw::Facts>>
    lawOfAppended(const ContractBook& book, qsizetype firstAppended) const;
    // "1 Vertrag wurde importiert." / "%1 Verträge wurden importiert."
    static QString importedMessage(qsizetype count);
    // The lines that tell how the rows of contracts already there completed their Vertragsakten:
    // "Vertragsakten ergänzt: n", "abweichend: n" (each only when not 0).
    static QStringList completionLines(qsizetype completed, qsizetype differing);

  private:
    QString m_path;
    std::optional<CsvText::Table> m_table;
    QString m_readError;
    CsvExchange::Plan m_plan;
    CsvExchange::Assignments m_assigned;
};
