/*
 * Walks once through the contract file and sums the yearly costs by contract type, then turns the
 * result into rows and text for display and reports. A contract's recorded history, where there is
 * one, decides whether it still counts, which price applies today and which price changes belong
 * to the last twelve months. Amounts stay whole cents throughout; rounding happens only when rows
 * are made. The row functions read the finished members and change nothing, so they can be called
 * in any order after of().
 */
#include "costs/CostOverview.h"

#include "book/ContractIdentity.h"
#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"
#include "model/ContractRecord.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Code point order; QString's own order compares UTF-16 units, which puts the characters
// beyond U+FFFF before U+E000…U+FFFF.
bool codePointLess(const QString& a, const QString& b) {
    return a.toUcs4() < b.toUcs4();
}

} // namespace

CostOverview CostOverview::of(const LineStore& lines, const ContractLaw::FactsByKey& history,
                              QDate today) {
    CostOverview overview;
    // Starts with every line; each ended contract is taken off again below.
    overview.contracts = int(lines.count());
    // Identities are counted only when a Vertragsakte may say something.
    ContractIdentities identities;
    // The window leaves out its first day and includes today: a change exactly twelve months old
    // no longer shows.
    const QDate yearAgo = today.addMonths(-12);
    QHash<QString, qsizetype> typeAt;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        // Only the fields up to the contract number (for the identity) are looked at.
        const QString line = lines.line(i);
        const ContractRecord::FieldViews field(line, ContractField::ContractNo);
        // The cost that counts today: a price letter's from the day it applies.
        std::optional<QString> counted;
        if (!history.isEmpty()) {
            // With any history at all, next() is called for every line in file order, also for
            // contracts the history knows nothing about.
            const auto found =
                history.constFind(identities
                                      .next(TrimText(field[ContractField::Company]),
                                            TrimText(field[ContractField::ContractNo]))
                                      .key());
            if (found != history.cend() &&
                (!found->course.isEmpty() || !found->priceLetters.isEmpty())) {
                const QString stored = field[ContractField::YearlyCost].toString();
                for (const ContractLife::PriceStep& step :
                     ContractLife::priceHistory(found->course, found->priceLetters, stored)) {
                    if (step.day <= yearAgo || step.day > today)
                        continue;
                    // Collected before the check for an ended contract, so the price changes of a
                    // contract that has since ended stay in the list.
                    overview.priceChanges.append({int(i), TrimText(field[ContractField::Company]),
                                                  step.day, step.oldText, step.newText,
                                                  step.difference});
                }
                const ContractLife::State state = ContractLife::stateOf(found->course, today);
                // An ended contract leaves the count and, through the `continue`, also the types,
                // the total and the unreadable list. If it ended within the window, its cost on
                // the last day goes into the savings; an unreadable cost adds 0 there, though the
                // contract is still counted in endedLately.
                if (state.ended()) {
                    --overview.contracts;
                    if (state.endedOn > yearAgo) {
                        ++overview.endedLately;
                        overview.saved +=
                            readYearlyCost(ContractLife::costOn(found->course, found->priceLetters,
                                                                stored, state.endedOn))
                                .value_or(0);
                    }
                    continue;
                }
                counted = ContractLife::costOn(found->course, found->priceLetters, stored, today);
                // An unchanged price falls back to the field itself, so that an unreadable cost is
                // listed exactly as stored, blanks included.
                if (*counted == stored.trimmed())
                    counted.reset();
            }
        }
        QString name = TrimText(field[ContractField::ContractType]);
        if (name.isEmpty())
            name = u"(ohne Vertragsart)"_s;
        // typeAt holds positions in overview.types, which is why the types are sorted only after
        // the loop. Names are compared exactly, so a different letter case makes a type of its
        // own.
        auto at = typeAt.constFind(name);
        if (at == typeAt.cend()) {
            at = typeAt.insert(name, overview.types.size());
            overview.types.append({name, 0, 0});
        }
        Type& type = overview.types[*at];
        ++type.count;
        // A view into `counted` or `line`; both live until the end of this pass.
        const QStringView stored =
            counted ? QStringView(*counted) : field[ContractField::YearlyCost];
        if (const std::optional<qint64> cents = readYearlyCost(stored)) {
            type.perYear += *cents;
            overview.total += *cents;
        } else {
            overview.unreadable.append(
                {int(i), TrimText(field[ContractField::Company]), stored.toString()});
        }
    }
    // Stable, so that changes of the same day keep the order of the contract file.
    std::stable_sort(overview.priceChanges.begin(), overview.priceChanges.end(),
                     [](const PriceChange& a, const PriceChange& b) { return a.day > b.day; });
    std::sort(overview.types.begin(), overview.types.end(), [](const Type& a, const Type& b) {
        if (a.perYear != b.perYear)
            return a.perYear > b.perYear;
        // Names are unique among the types, so this settles every tie and the order is the same on
        // each run.
        return codePointLess(a.name, b.name);
    });
    return overview;
}

QList<QStringList> CostOverview::tableRows() const {
    QList<Cents> years;
    QList<Cents> thousandths;
    for (const Type& type : types) {
        years.append(type.perYear);
        // A share is counted in tenths of a percent: 480 € of 1200 € is 48000 * 1000 / 120000 =
        // 400, that is 40 %. The target for all shares together is therefore 1000, or 0 when there
        // is no positive total.
        thousandths.append(type.perYear * 1000);
    }
    const Cents month = monthOf(total);
    const QList<Cents> months = roundedParts(years, 12, month);
    const QList<Cents> tenths = roundedParts(thousandths, total, total > 0 ? 1000 : 0);
    QList<QStringList> rows;
    rows.reserve(types.size() + 1);
    for (qsizetype i = 0; i < types.size(); ++i) {
        rows.append({SingleLineCell(types[i].name), QString::number(types[i].count),
                     formatAmount(types[i].perYear), formatAmount(months[i]),
                     formatTenths(tenths[i])});
    }
    // `contracts` equals the sum of the counts above, as each contract that has not ended was
    // added to exactly one type.
    rows.append({u"Summe"_s, QString::number(contracts), formatAmount(total), formatAmount(month),
                 formatTenths(total > 0 ? 1000 : 0)});
    return rows;
}

QString CostOverview::savedText() const {
    if (endedLately == 0)
        return {};
    return u"Durch Kündigungen gespart: %1 € pro Jahr (%2 in den letzten 12 Monaten)"_s.arg(
        formatAmount(saved),
        endedLately == 1 ? u"1 Vertrag beendet"_s : u"%1 Verträge beendet"_s.arg(endedLately));
}

QList<QStringList> CostOverview::priceChangeRows() const {
    QList<QStringList> rows;
    for (const PriceChange& change : priceChanges) {
        rows.append(
            {SingleLineCell(change.company), DateText::format(change.day),
             SingleLineCell(change.oldText) + u" → "_s + SingleLineCell(change.newText),
             change.difference ? ContractLife::differenceText(*change.difference) : QString()});
    }
    return rows;
}

QStringList CostOverview::reportLines() const {
    QStringList lines;
    for (const QStringList& row : tableRows())
        lines.append(row.join(u'\t'));
    for (const Unreadable& contract : unreadable) {
        // SingleLineCell turns tabs and line breaks into blanks, so stored text cannot add a
        // column or a line to the report.
        lines.append(QStringList{u"ohne Betrag"_s, SingleLineCell(contract.company),
                                 SingleLineCell(contract.text)}
                         .join(u'\t'));
    }
    if (endedLately > 0)
        lines.append(u"gespart\t"_s + formatAmount(saved));
    return lines;
}
