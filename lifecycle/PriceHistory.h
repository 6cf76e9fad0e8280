#pragma once

#include "law/LawFacts.h"
#include "model/ContractEvent.h"
#include "model/CostReading.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The yearly cost of a contract over time: from the changes saved in the main window and from
// the price letters recorded in its Vertragsakte. From the day a letter applies its price
// counts, whether or not it was taken into "Kosten/Jahr"; a later change saved in the main
// window counts from its own day.
namespace ContractLife {

struct PriceStep {
    QDate day;
    QString oldText; // empty: not known
    QString newText;
    bool announced = false;          // from a price letter: the day the new price applies
    std::optional<Cents> difference; // per year; none when a cost cannot be read
};

// Newest first. A step's old price is the one that counted before its day. A saved change that
// only takes over the price a letter already made count is no step of its own. `storedCost` is
// the contract's "Kosten/Jahr" as it stands in the contract file.
QList<PriceStep> priceHistory(const QList<ContractEvent>& events,
                              const QList<ContractLaw::PriceLetter>& letters,
                              const QString& storedCost);

// The yearly cost that counts on `day`, as text: the stored one unless a letter that applies by
// then, or a change dated after that day, says otherwise.
QString costOn(const QList<ContractEvent>& events, const QList<ContractLaw::PriceLetter>& letters,
               const QString& storedCost, QDate day);

// "+60,00 €", "−12,50 €", "0,00 €".
QString differenceText(Cents difference);

} // namespace ContractLife
