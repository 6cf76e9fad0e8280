#include "lifecycle/PriceHistory.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ContractLife {

QString CostChange::details() const {
    return u"„%1“ → „%2“"_s.arg(oldText, newText);
}

std::optional<CostChange> CostChange::fromDetails(const QString& details) {
    // Read by hand: the cost overview reads every change of a year, on many contracts.
    static const QString middle = u"“ → „"_s;
    if (!details.startsWith(u'„') || !details.endsWith(u'“'))
        return std::nullopt;
    const qsizetype split = details.lastIndexOf(middle);
    if (split < 1)
        return std::nullopt;
    return CostChange{
        details.mid(1, split - 1),
        details.mid(split + middle.size(), details.size() - split - middle.size() - 1)};
}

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
        if (event.kind != costChangedKind())
            continue;
        if (const auto change = CostChange::fromDetails(event.details))
            steps.append({event.day, change->oldText, change->newText, false, std::nullopt});
    }
    for (const ContractLaw::PriceLetter& letter : letters)
        steps.append({letter.applies, QString(), letter.newYearlyCost, true, std::nullopt});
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
