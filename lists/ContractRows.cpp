#include "lists/ContractRows.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "model/ContractRecord.h"
#include "model/DeadlineRules.h"

namespace {

template <typename LineAt>
QVector<QStringList> rowsOf(qsizetype count, LineAt lineAt, bool dueOnly, QDate today,
                            const ContractLife::StatesByIndex& states) {
    QVector<QStringList> rows;
    rows.reserve(dueOnly ? 0 : count);
    const DateText::Reader readDate(today);
    for (qsizetype i = 0; i < count; ++i) {
        // Only the fields up to the last one the list shows: company, cancellation date, type.
        const QString line = lineAt(i);
        const ContractRecord::FieldViews field(line, ContractField::ContractType);
        const QStringView cancelDate = field[ContractField::CancelDate];
        if (dueOnly && (!DeadlineRules::isDue(readDate(cancelDate), today) ||
                        !ContractLife::runs(states, int(i))))
            continue;
        rows.append({QString(), QString::number(i + 1),
                     field[ContractField::ContractType].toString(), cancelDate.toString(),
                     field[ContractField::Company].toString()});
    }
    return rows;
}

} // namespace

QVector<QStringList> contractRows(const LineStore& lines, bool dueOnly, QDate today,
                                  const ContractLife::StatesByIndex& states) {
    return rowsOf(
        lines.count(), [&](qsizetype i) { return lines.line(i); }, dueOnly, today, states);
}

QVector<QStringList> contractRows(const QStringList& lines, bool dueOnly, QDate today,
                                  const ContractLife::StatesByIndex& states) {
    return rowsOf(
        lines.size(), [&](qsizetype i) { return lines[i]; }, dueOnly, today, states);
}
