#pragma once

#include "common/LineStore.h"
#include "costs/CostReading.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the contracts cost per year, by contract type, and which of them carry no readable cost.
struct CostOverview {
    struct Type {
        QString name;  // as stored, trimmed; "(ohne Vertragsart)" for none
        int count = 0; // every contract of the type, readable cost or not
        Cents perYear = 0;
    };
    struct Unreadable {
        int index = 0; // position in the contract file, from 0
        QString company;
        QString text; // the cost as stored
    };

    // Largest yearly sum first; equal sums by the type's name in code point order.
    QList<Type> types;
    Cents total = 0;
    int contracts = 0;
    // In file order.
    QList<Unreadable> unreadable;

    static CostOverview of(const LineStore& lines);

    // The table as text: type, count, per year, per month, share, tab-separated, one line per
    // type, then "Summe", then "ohne Betrag", company and the stored text per unreadable cost.
    QStringList reportLines() const;
    // The table's rows: type, count, per year, per month, share; then "Summe". The months and the
    // shares are rounded so that the rows add up to the sum row, as shown.
    QList<QStringList> tableRows() const;
};
