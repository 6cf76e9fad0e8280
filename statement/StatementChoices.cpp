#include "statement/StatementChoices.h"

#include "settings/ExtrasSettings.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace {

const QString kColumnsGroup = u"statement-columns"_s;
const QString kRejectedGroup = u"statement-rejected"_s;

// A payee's key may hold blanks and umlauts; the file's keys are plain names.
QString keyOf(const QString& payeeKey) {
    return u"p"_s + QString::fromLatin1(
                        QCryptographicHash::hash(payeeKey.toUtf8(), QCryptographicHash::Sha256)
                            .toHex()
                            .left(16));
}

} // namespace

namespace StatementChoices {

std::optional<BankCsv::Columns> columns(const ExtrasSettings& extras, const QString& headerKey) {
    if (headerKey.isEmpty() || !extras.contains(kColumnsGroup, headerKey))
        return std::nullopt;
    return BankCsv::Columns::fromText(extras.value(kColumnsGroup, headerKey));
}

FileResult rememberColumns(ExtrasSettings& extras, const QString& headerKey,
                           const BankCsv::Columns& columns) {
    return extras.setValue(kColumnsGroup, headerKey, columns.toText());
}

bool isRejected(const ExtrasSettings& extras, const QString& payeeKey) {
    return extras.contains(kRejectedGroup, keyOf(payeeKey));
}

QSet<QString> rejectedOf(const ExtrasSettings& extras, const QStringList& payeeKeys) {
    QSet<QString> rejected;
    for (const QString& key : payeeKeys) {
        if (isRejected(extras, key))
            rejected.insert(key);
    }
    return rejected;
}

FileResult reject(ExtrasSettings& extras, const QList<std::pair<QString, QString>>& keysAndNames) {
    QList<std::pair<QString, QString>> values;
    for (const auto& [key, name] : keysAndNames)
        values.append({keyOf(key), name.simplified().left(80)});
    return values.isEmpty() ? FileResult::success() : extras.setValues(kRejectedGroup, values);
}

} // namespace StatementChoices
