#pragma once

#include "law/LawFacts.h"
#include "model/ContractEvent.h"
#include "model/CostReading.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The yearly cost of a contract over time: from the changes saved in the main window and from
// the price letters recorded in its Vertragsakte.
namespace ContractLife {

struct PriceStep {
    QDate day;
    QString oldText; // empty: not known
    QString newText;
    bool announced = false;          // from a price letter: the day the new price applies
    std::optional<Cents> difference; // per year; none when a cost cannot be read
};

// Newest first. A price letter's old price is the last one known before the day it applies.
QList<PriceStep> priceHistory(const QList<ContractEvent>& events,
                              const QList<ContractLaw::PriceLetter>& letters);

// "+60,00 €", "−12,50 €", "0,00 €".
QString differenceText(Cents difference);

} // namespace ContractLife
