#include "model/ContractRecord.h"

#include "common/TextHelpers.h"

#include <QStringList>

using namespace Qt::StringLiterals;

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
    QString line;
    line.reserve(160);
    for (int i = 0; i < FieldCount; ++i) {
        if (i > 0)
            line += u';';
        appendField(line, fields[i], i < EditFieldCount);
    }
    return line;
}

void ContractRecord::appendField(QString& line, QStringView value, bool trim) {
    if (trim)
        value = TrimmedView(value);
    const bool quoted = value.contains(u';') || value.startsWith(u'"');
    if (!quoted && !value.contains(u'\r') && !value.contains(u'\n')) {
        line += value;
        return;
    }
    if (quoted)
        line += u'"';
    for (QChar c : value) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
        else if (quoted && c == u'"')
            line += u'"';
        line += c;
    }
    if (quoted)
        line += u'"';
}
