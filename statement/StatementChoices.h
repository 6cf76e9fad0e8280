#pragma once

#include "common/FileResult.h"
#include "statement/BankCsv.h"

#include <QSet>
#include <QString>

#include <optional>

class ExtrasSettings;

// What the user decided about statements, kept in extras.ini: the columns of a CSV layout the
// program does not know (by the header's key), and the payees not to propose again (by a hash of
// the payee's key, the name beside it for people).
namespace StatementChoices {

std::optional<BankCsv::Columns> columns(const ExtrasSettings& extras, const QString& headerKey);
FileResult rememberColumns(ExtrasSettings& extras, const QString& headerKey,
                           const BankCsv::Columns& columns);

bool isRejected(const ExtrasSettings& extras, const QString& payeeKey);
// The rejected among `payeeKeys`.
QSet<QString> rejectedOf(const ExtrasSettings& extras, const QStringList& payeeKeys);
FileResult reject(ExtrasSettings& extras, const QList<std::pair<QString, QString>>& keysAndNames);

} // namespace StatementChoices
