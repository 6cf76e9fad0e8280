#include "model/RequiredFields.h"

#include "common/TextHelpers.h"

using namespace Qt::StringLiterals;

QStringList missingRequiredFields(const ContractRecord& record) {
    QStringList missing;
    if (TrimText(record[ContractField::Company]).isEmpty())
        missing.append(u"Unternehmen"_s);
    if (TrimText(record[ContractField::Email]).isEmpty())
        missing.append(u"E-Mail"_s);
    return missing;
}
