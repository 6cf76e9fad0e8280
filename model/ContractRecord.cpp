#include "model/ContractRecord.h"

#include "common/TextHelpers.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString storableField(QString value) {
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    if (!value.contains(u';') && !value.startsWith(u'"'))
        return value;
    value.replace(u"\""_s, u"\"\""_s);
    return u'"' + value + u'"';
}

} // namespace

ContractRecord ContractRecord::fromLine(QStringView line) {
    QStringList parts;
    SplitText(u';', line, parts);
    ContractRecord record;
    const int count = std::min<int>(parts.size(), FieldCount);
    for (int i = 0; i < count; ++i)
        record.fields[i] = parts[i];
    return record;
}

QString ContractRecord::toLine() const {
    QStringList parts;
    parts.reserve(FieldCount);
    for (int i = 0; i < EditFieldCount; ++i)
        parts.append(storableField(TrimText(fields[i])));
    parts.append(storableField(fields[EditFieldCount]));
    return parts.join(u';');
}
