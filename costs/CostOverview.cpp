#include "costs/CostOverview.h"

#include "common/TextHelpers.h"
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

CostOverview CostOverview::of(const LineStore& lines) {
    CostOverview overview;
    overview.contracts = int(lines.count());
    QHash<QString, qsizetype> typeAt;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const ContractRecord record = ContractRecord::fromLine(lines.line(i));
        QString name = TrimText(record[ContractField::ContractType]);
        if (name.isEmpty())
            name = u"(ohne Vertragsart)"_s;
        auto at = typeAt.constFind(name);
        if (at == typeAt.cend()) {
            at = typeAt.insert(name, overview.types.size());
            overview.types.append({name, 0, 0});
        }
        Type& type = overview.types[*at];
        ++type.count;
        const QString& stored = record[ContractField::YearlyCost];
        if (const std::optional<qint64> cents = readYearlyCost(stored)) {
            type.perYear += *cents;
            overview.total += *cents;
        } else {
            overview.unreadable.append(
                {int(i), TrimText(record[ContractField::Company]), stored});
        }
    }
    std::sort(overview.types.begin(), overview.types.end(), [](const Type& a, const Type& b) {
        if (a.perYear != b.perYear)
            return a.perYear > b.perYear;
        return codePointLess(a.name, b.name);
    });
    return overview;
}

QStringList CostOverview::cells(const QString& name, int count, Cents perYear, Cents total) {
    return {SingleLineCell(name), QString::number(count), formatAmount(perYear),
            formatAmount(monthOf(perYear)), formatShare(perYear, total)};
}

QStringList CostOverview::totalCells() const {
    return cells(u"Summe"_s, contracts, total, total);
}

QStringList CostOverview::reportLines() const {
    QStringList lines;
    for (const Type& type : types)
        lines.append(cells(type.name, type.count, type.perYear, total).join(u'\t'));
    lines.append(totalCells().join(u'\t'));
    for (const Unreadable& contract : unreadable) {
        lines.append(QStringList{u"ohne Betrag"_s, SingleLineCell(contract.company),
                                 SingleLineCell(contract.text)}
                         .join(u'\t'));
    }
    return lines;
}
