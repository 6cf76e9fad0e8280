#include "lifecycle/PriceHistory.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ContractLife {

QString differenceText(Cents difference) {
    if (difference == 0)
        return u"0,00 €"_s;
    return (difference > 0 ? u"+"_s : u"−"_s) +
           formatAmount(difference > 0 ? difference : -difference) + u" €"_s;
}

QList<PriceStep> priceHistory(const QList<ContractEvent>& events,
                              const QList<ContractLaw::PriceLetter>& letters) {
    QList<PriceStep> steps;
    for (const ContractEvent& event : events) {
        if (event.kind == EventKind::CostChanged)
            steps.append({event.day, event.previousCost, event.newCost, false, std::nullopt});
    }
    for (const ContractLaw::PriceLetter& letter : letters)
        steps.append({letter.applies, QString(), letter.newYearlyCostText(), true, std::nullopt});
    std::stable_sort(steps.begin(), steps.end(),
                     [](const PriceStep& a, const PriceStep& b) { return a.day < b.day; });
    QString known;
    for (PriceStep& step : steps) {
        if (step.announced && step.oldText.isEmpty())
            step.oldText = known;
        const auto before = readYearlyCost(step.oldText);
        const auto after = readYearlyCost(step.newText);
        if (before && after)
            step.difference = Cents(*after) - Cents(*before);
        known = step.newText;
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

} // namespace ContractLife
