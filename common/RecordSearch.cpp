#include "common/RecordSearch.h"

#include "common/TextHelpers.h"

bool RecordSearch::matches(const QString& text, const QString& term) {
    return LowerAZ(text).contains(LowerAZ(term));
}

int RecordSearch::findFrom(int from, int count, const TextAt& textAt) const {
    const QString folded = LowerAZ(m_term);
    for (int i = std::max(from, 0); i < count; ++i) {
        if (LowerAZ(textAt(i)).contains(folded))
            return i;
    }
    return -1;
}

int RecordSearch::start(const QString& term, int count, const TextAt& textAt) {
    m_term = term;
    m_position = findFrom(0, count, textAt);
    if (m_position < 0)
        m_term.clear();
    return m_position;
}

int RecordSearch::start(const QStringList& lines, const QString& term) {
    return start(term, int(lines.size()), [&lines](int i) { return lines[i]; });
}

int RecordSearch::next(int count, const TextAt& textAt) {
    if (TrimText(m_term).isEmpty())
        return -1;
    const int found = findFrom(m_position + 1, count, textAt);
    if (found >= 0)
        m_position = found;
    return found;
}

int RecordSearch::next(const QStringList& lines) {
    return next(int(lines.size()), [&lines](int i) { return lines[i]; });
}

void RecordSearch::reset() {
    m_term.clear();
    m_position = -1;
}
