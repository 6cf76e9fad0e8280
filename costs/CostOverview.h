#pragma once

#include "common/LineStore.h"
#include "law/LawFacts.h"
#include "model/CostReading.h"

#include <QDate>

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

    // A yearly cost changed in the main window, or a price letter that applied, within the last
    // twelve months.
    struct PriceChange {
        int index = 0;
        QString company;
        QDate day;
        QString oldText;
        QString newText;
        std::optional<Cents> difference; // per year; none when a cost cannot be read
    };
    // Newest first.
    QList<PriceChange> priceChanges;
    // The contracts that ended within the last twelve months and what they cost per year.
    int endedLately = 0;
    Cents saved = 0;

    // Ended contracts (by what their Vertragsakten hold and `today`) are not counted; a price
    // letter's price counts from the day it applies.
    static CostOverview of(const LineStore& lines, const ContractLaw::FactsByKey& history = {},
                           QDate today = {});

    // "Durch Kündigungen gespart: 480,00 € pro Jahr (1 Vertrag beendet in den letzten 12
    // Monaten)"; empty when none ended.
    QString savedText() const;
    // Contract, date, old → new, difference per year.
    QList<QStringList> priceChangeRows() const;

    // The table as text: type, count, per year, per month, share, tab-separated, one line per
    // type, then "Summe", then "ohne Betrag", company and the stored text per unreadable cost,
    // then "gespart" and the yearly amount when contracts ended lately.
    QStringList reportLines() const;
    // The table's rows: type, count, per year, per month, share; then "Summe". The months and the
    // shares are rounded so that the rows add up to the sum row, as shown.
    QList<QStringList> tableRows() const;
};
