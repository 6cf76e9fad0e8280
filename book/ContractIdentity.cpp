#include "book/ContractIdentity.h"

#include "common/TextHelpers.h"
#include "model/ContractRecord.h"

using namespace Qt::StringLiterals;

namespace {
const QChar kSeparator = u'\x1f';
}

QString ContractIdentity::key() const {
    return company + kSeparator + contractNo + kSeparator + QString::number(ordinal);
}

ContractIdentity ContractIdentities::next(const QString& company, const QString& contractNo) {
    ContractIdentity identity{TrimText(company), TrimText(contractNo), 1};
    identity.ordinal = ++m_seen[identity.company + kSeparator + identity.contractNo];
    return identity;
}

ContractIdentity ContractIdentities::nextOfLine(QStringView line) {
    const ContractRecord record = ContractRecord::fromLine(line);
    return next(record[ContractField::Company], record[ContractField::ContractNo]);
}

ContractIdentity identityAt(const LineStore& lines, qsizetype index) {
    ContractIdentities identities;
    ContractIdentity identity;
    for (qsizetype i = 0; i <= index && i < lines.count(); ++i)
        identity = identities.nextOfLine(lines.line(i));
    return identity;
}

std::optional<qsizetype> findIdentity(const LineStore& lines, const ContractIdentity& identity) {
    ContractIdentities identities;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        if (identities.nextOfLine(lines.line(i)) == identity)
            return i;
    }
    return std::nullopt;
}
