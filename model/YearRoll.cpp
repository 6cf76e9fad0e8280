#include "model/YearRoll.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "model/DeadlineRules.h"

bool rollToThisYear(ContractRecord& record, QDate today) {
    const std::optional<int> endYear =
        DeadlineRules::passedEndYear(record[ContractField::EndDate], today);
    if (!endYear)
        return false;
    for (ContractField field : {ContractField::StartDate, ContractField::EndDate}) {
        record[field] = DeadlineRules::moveYear(TrimText(record[field]), *endYear, today.year());
    }
    const std::optional<QDate> cancel = DeadlineRules::cancelDate(
        record[ContractField::NoticeDays], record[ContractField::EndDate], today);
    if (cancel)
        record[ContractField::CancelDate] = DateText::format(*cancel);
    return true;
}
