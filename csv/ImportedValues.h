#pragma once

#include "common/DateText.h"
#include "model/ContractRecord.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

// The values of one imported row as the contract file keeps them: dates in the program's form
// with a four-digit year ("01.04.26" and "2026-04-01" become "01.04.2026"), a notice in months
// or weeks ("3 Monate zum Quartalsende") turned into days by the program's notice rule against
// the row's end, and a monthly amount taken times twelve as the yearly cost. Every value changed
// is listed for the preview; a value that cannot be read makes the row a problem — or, imported
// anyway, leaves its field empty and its text goes into "Zusatzinfo".
class ImportedValues {
  public:
    using Views = std::array<QStringView, ContractRecord::FieldCount>;

    explicit ImportedValues(QDate today);

    struct Outcome {
        QStringList changes;  // "Vertragsende: 01.04.26 → 01.04.2026"
        QStringList problems; // "Vertragsende „31.06.2027“ ist kein Datum"
        QStringList unread;   // the texts that could not be read
        bool ok() const { return problems.isEmpty(); }
    };
    // Converts `values` in place; changed values are kept in this object until the next call.
    // `monthly` is the row's monthly amount, when the file has such a column, named
    // `monthlyName` ("Monatsbeitrag" when none is given).
    Outcome convert(Views& values, QStringView monthly, QStringView monthlyName = {});
    // The row imported anyway: the unreadable fields emptied, their texts after " | " in
    // "Zusatzinfo".
    void emptyUnreadable(Views& values, const Outcome& outcome);

  private:
    void set(Views& values, ContractField field, QString text);
    bool convertDate(Views& values, ContractField field, Outcome& outcome);
    void convertNotice(Views& values, Outcome& outcome);
    void convertMonthly(Views& values, QStringView monthly, QStringView name, Outcome& outcome);

    QDate m_today;
    DateText::Reader m_readDate;
    std::array<QString, ContractRecord::FieldCount> m_converted;
    std::array<bool, ContractRecord::FieldCount> m_unreadable{};
};
