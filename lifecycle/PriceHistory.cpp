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

// The steps oldest first, each with the price that counts from its day, and the price that
// counted before the first of them.
struct Course {
    QString initial;
    QList<std::pair<PriceStep, QString>> steps;
};

Course courseOf(const QList<ContractEvent>& events, const QList<ContractLaw::PriceLetter>& letters,
                const QString& storedCost) {
    QList<PriceStep> all;
    for (const ContractEvent& event : events) {
        if (event.kind == EventKind::CostChanged)
            all.append({event.day, event.previousCost, event.newCost, false, std::nullopt});
    }
    for (const ContractLaw::PriceLetter& letter : letters)
        all.append({letter.applies, QString(), letter.newYearlyCostText(), true, std::nullopt});
    // On one day a saved change comes after a letter: what the user typed then counts.
    std::stable_sort(all.begin(), all.end(), [](const PriceStep& a, const PriceStep& b) {
        return a.day != b.day ? a.day < b.day : a.announced && !b.announced;
    });
    // Before the first saved change its old text counted; without one, the stored cost.
    const QString stored = storedCost.trimmed();
    Course course;
    course.initial = stored;
    qsizetype lastChange = -1;
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        if (all[i].announced)
            continue;
        if (lastChange < 0)
            lastChange = i;
        course.initial = all[i].oldText;
    }
    QString price = course.initial;
    bool fromLetter = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        PriceStep& step = all[i];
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
            // The contract file holds what was typed last, whatever the history missed.
            price = i == lastChange ? stored : step.newText;
            fromLetter = false;
            if (takesOver)
                continue;
        }
        const auto before = readYearlyCost(step.oldText);
        const auto after = readYearlyCost(step.newText);
        if (before && after)
            step.difference = Cents(*after) - Cents(*before);
        course.steps.append({step, price});
    }
    return course;
}

} // namespace

QList<PriceStep> priceHistory(const QList<ContractEvent>& events,
                              const QList<ContractLaw::PriceLetter>& letters,
                              const QString& storedCost) {
    const Course course = courseOf(events, letters, storedCost);
    QList<PriceStep> steps;
    steps.reserve(course.steps.size());
    for (auto it = course.steps.crbegin(); it != course.steps.crend(); ++it)
        steps.append(it->first);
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
    for (const auto& [step, from] : course.steps) {
        if (step.day > day)
            break;
        price = from;
    }
    return price;
}

} // namespace ContractLife
