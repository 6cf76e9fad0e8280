#include "lists/ContractRows.h"

#include "common/DateText.h"
#include "model/ContractRecord.h"

namespace {

template <typename LineAt>
QVector<ContractListRow> rowsOf(qsizetype count, LineAt lineAt, QDate today,
                                const ContractLife::StatesByIndex& states) {
    QVector<ContractListRow> rows;
    rows.reserve(count);
    const DateText::Reader readDate(today);
    for (qsizetype i = 0; i < count; ++i) {
        // Only the fields up to the last one the list shows: company, cancellation date, type.
        const QString line = lineAt(i);
        const ContractRecord::FieldViews field(line, ContractField::ContractType);
        const QStringView cancelDate = field[ContractField::CancelDate];
        ContractListRow& row = rows.emplace_back();
        row.record = int(i);
        row.type = field[ContractField::ContractType].toString();
        row.dateText = cancelDate.toString();
        row.date = readDate(cancelDate);
        row.company = field[ContractField::Company].toString();
        row.runs = ContractLife::runs(states, int(i));
    }
    return rows;
}

} // namespace

QVector<ContractListRow> contractRows(const LineStore& lines, QDate today,
                                      const ContractLife::StatesByIndex& states) {
    return rowsOf(
        lines.count(), [&](qsizetype i) { return lines.line(i); }, today, states);
}

QVector<ContractListRow> contractRows(const QStringList& lines, QDate today,
                                      const ContractLife::StatesByIndex& states) {
    return rowsOf(
        lines.size(), [&](qsizetype i) { return lines[i]; }, today, states);
}
