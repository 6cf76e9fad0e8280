#include "book/RecordSearch.h"

#include "common/TextHelpers.h"

namespace {

int findFrom(const QStringList& lines, int from, const QString& term) {
    const QString folded = LowerAZ(term);
    for (int i = std::max(from, 0); i < lines.size(); ++i) {
        if (LowerAZ(lines[i]).contains(folded))
            return i;
    }
    return -1;
}

} // namespace

bool RecordSearch::matches(const QString& line, const QString& term) {
    return LowerAZ(line).contains(LowerAZ(term));
}

int RecordSearch::start(const QStringList& lines, const QString& term) {
    SearchTerm = term;
    SearchPos = -1;
    const int found = findFrom(lines, 0, term);
    if (found >= 0)
        SearchPos = found;
    return found;
}

RecordSearch::Next RecordSearch::next(const QStringList& lines) {
    if (SearchPos < 0 || SearchPos >= lines.size() - 1 || TrimText(SearchTerm).isEmpty()) {
        SearchPos = -1;
        SearchTerm.clear();
        return Next::NoMore;
    }
    const int found = findFrom(lines, SearchPos + 1, SearchTerm);
    if (found < 0)
        return Next::NoMore;
    SearchPos = found;
    return Next::Found;
}
