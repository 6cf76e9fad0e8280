#include "lists/ContractRows.h"

#include "common/DateText.h"
#include "model/ContractRecord.h"
#include "model/DeadlineRules.h"

QVector<QStringList> contractRows(const QStringList& lines, bool dueOnly, QDate today) {
    QVector<QStringList> rows;
    rows.reserve(dueOnly ? 0 : lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ContractRecord record = ContractRecord::fromLine(lines[i]);
        const QString& cancelDate = record[ContractField::CancelDate];
        if (dueOnly && !DeadlineRules::isDue(DateText::parse(cancelDate, today), today))
            continue;
        rows.append({QString(), QString::number(i + 1), record[ContractField::ContractType],
                     cancelDate, record[ContractField::Company]});
    }
    return rows;
}
