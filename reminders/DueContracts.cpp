#include "reminders/DueContracts.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "model/YearRoll.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Reminders {

ContractRecord reminderRecord(QStringView line, QDate today, bool autoExtend) {
    ContractRecord record = ContractRecord::fromLine(line);
    if (autoExtend)
        rollToThisYear(record, today);
    return record;
}

DueList findDueContracts(const LineStore& lines, const DueRequest& request) {
    DueList list;
    const QDate today = request.today;
    const QDate lastDay = today.addDays(std::max(0, request.days));
    const DateText::Reader readDate(today);
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const ContractRecord record = reminderRecord(lines.line(i), today, request.autoExtend);
        DueContract contract;
        contract.index = int(i);
        contract.cancelText = TrimText(record[ContractField::CancelDate]);
        contract.cancelDate = readDate(contract.cancelText);
        contract.type = TrimText(record[ContractField::ContractType]);
        contract.company = TrimText(record[ContractField::Company]);
        contract.contractNo = TrimText(record[ContractField::ContractNo]);
        if (!contract.cancelDate.isValid()) {
            list.withoutDate.append(std::move(contract));
            continue;
        }
        contract.daysLeft = today.daysTo(contract.cancelDate);
        if (contract.cancelDate < today) {
            // Late only while the term the notice was for still runs.
            const QDate end = readDate(TrimText(record[ContractField::EndDate]));
            if (end.isValid() && end < today)
                continue;
            contract.late = true;
        } else if (contract.cancelDate > lastDay) {
            continue;
        }
        list.due.append(std::move(contract));
    }
    std::stable_sort(
        list.due.begin(), list.due.end(),
        [](const DueContract& a, const DueContract& b) { return a.cancelDate < b.cancelDate; });
    return list;
}

QStringList dueReportLines(const DueList& list) {
    QStringList lines;
    lines.reserve(list.due.size() + list.withoutDate.size());
    for (const DueContract& c : list.due) {
        QStringList cells{DateText::format(c.cancelDate), QString::number(c.daysLeft),
                          SingleLineCell(c.type), SingleLineCell(c.company),
                          SingleLineCell(c.contractNo)};
        if (c.late)
            cells.append(u"verspätet"_s);
        lines.append(cells.join(u'\t'));
    }
    for (const DueContract& c : list.withoutDate) {
        lines.append(QStringList{u"ohne gültigen Kündigungstermin"_s, SingleLineCell(c.type),
                                 SingleLineCell(c.company), SingleLineCell(c.contractNo)}
                         .join(u'\t'));
    }
    return lines;
}

QVector<QStringList> dueListRows(const DueList& list) {
    QVector<QStringList> rows;
    rows.reserve(list.due.size() + list.withoutDate.size());
    // The date column holds dates only, so that it sorts as dates; the last says why a row is
    // there when its date does not: late, or no valid date at all.
    for (const DueContract& c : list.due)
        rows.append({QString(), QString::number(c.index + 1), c.type, c.cancelText, c.company,
                     c.late ? u"verspätet"_s : QString()});
    for (const DueContract& c : list.withoutDate)
        rows.append({QString(), QString::number(c.index + 1), c.type, c.cancelText, c.company,
                     u"ohne gültigen Kündigungstermin"_s});
    return rows;
}

} // namespace Reminders
