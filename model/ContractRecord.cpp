#include "model/ContractRecord.h"

#include "common/TextHelpers.h"

#include <QStringList>

using namespace Qt::StringLiterals;

ContractRecord::FieldViews::FieldViews(QStringView line, ContractField last) {
    const int wanted = std::min(static_cast<int>(last) + 1, FieldCount);
    // Plain fields are cut at each ';'. A quoted one has to be unescaped: the line is then cut
    // as a whole by the one splitter that knows quotes.
    qsizetype at = 0;
    for (int k = 0; k < wanted; ++k) {
        // Past the end, or at the end without a ';' before it: no more fields.
        if (at > line.size() || (at == line.size() && (at == 0 || line[at - 1] != u';')))
            break;
        if (at < line.size() && line[at] == u'"') {
            SplitText(u';', line, m_unquoted, wanted);
            m_fields = {};
            m_count = int(m_unquoted.size());
            for (int i = 0; i < m_count; ++i)
                m_fields[i] = m_unquoted[i];
            return;
        }
        qsizetype end = line.indexOf(u';', at);
        if (end < 0)
            end = line.size();
        m_fields[k] = line.sliced(at, end - at);
        m_count = k + 1;
        at = end + 1;
    }
}

ContractRecord ContractRecord::fromLine(QStringView line, ContractField last) {
    const FieldViews views(line, last);
    ContractRecord record;
    for (int i = 0; i < views.count(); ++i)
        record.fields[i] = views[static_cast<ContractField>(i)].toString();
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
