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

namespace {

bool samePrice(const QString& a, const QString& b) {
    const auto left = readYearlyCost(a);
    return left && left == readYearlyCost(b);
}

// The steps oldest first, and the price that counted before the first of them.
struct Course {
    QString initial;
    QList<PriceStep> steps;
};

Course courseOf(const QList<ContractEvent>& events,
                const QList<ContractLaw::PriceLetter>& letters, const QString& storedCost) {
    QList<PriceStep> all;
    qsizetype lastChange = -1;
    for (const ContractEvent& event : events) {
        if (event.kind != EventKind::CostChanged)
            continue;
        all.append({event.day, event.previousCost, event.newCost, false, std::nullopt});
    }
    for (const ContractLaw::PriceLetter& letter : letters)
        all.append({letter.applies, QString(), letter.newYearlyCostText(), true, std::nullopt});
    // On one day a saved change comes after a letter: what the user typed then counts.
    std::stable_sort(all.begin(), all.end(), [](const PriceStep& a, const PriceStep& b) {
        return a.day != b.day ? a.day < b.day : a.announced && !b.announced;
    });
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!all[i].announced)
            lastChange = i;
    }
    Course course;
    const QString stored = storedCost.trimmed();
    // The contract file holds what was typed last, whatever the history missed.
    if (lastChange >= 0)
        all[lastChange].newText = stored;
    const auto firstChange = std::find_if(all.cbegin(), all.cend(),
                                          [](const PriceStep& step) { return !step.announced; });
    course.initial = firstChange != all.cend() ? firstChange->oldText : stored;
    QString price = course.initial;
    bool fromLetter = false;
    for (PriceStep& step : all) {
        if (step.announced) {
            step.oldText = price;
            if (!step.newText.isEmpty()) {
                price = step.newText;
                fromLetter = true;
            }
        } else {
            const bool takesOver = fromLetter && samePrice(step.newText, price);
            if (fromLetter)
                step.oldText = price;
            price = step.newText;
            fromLetter = false;
            if (takesOver)
                continue;
        }
        const auto before = readYearlyCost(step.oldText);
        const auto after = readYearlyCost(step.newText);
        if (before && after)
            step.difference = Cents(*after) - Cents(*before);
        course.steps.append(step);
    }
    return course;
}

} // namespace

QList<PriceStep> priceHistory(const QList<ContractEvent>& events,
                              const QList<ContractLaw::PriceLetter>& letters,
                              const QString& storedCost) {
    QList<PriceStep> steps = courseOf(events, letters, storedCost).steps;
    std::reverse(steps.begin(), steps.end());
    return steps;
}

QString costOn(const QList<ContractEvent>& events, const QList<ContractLaw::PriceLetter>& letters,
               const QString& storedCost, QDate day) {
    if (letters.isEmpty() && std::none_of(events.cbegin(), events.cend(), [](const auto& event) {
            return event.kind == EventKind::CostChanged;
        }))
        return storedCost;
    const Course course = courseOf(events, letters, storedCost);
    QString price = course.initial;
    for (const PriceStep& step : course.steps) {
        if (step.day > day)
            break;
        if (!step.newText.isEmpty() || !step.announced)
            price = step.newText;
    }
    return price;
}

} // namespace ContractLife
