#include "csv/ContractImport.h"

#include "book/ContractBook.h"
#include "common/TextHelpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

ContractImport::Reading ContractImport::read() {
    CsvExchange::ReadFile file = CsvExchange::readFile(m_path);
    if (!file.table) {
        m_readError = file.error;
        return Reading::NoTable;
    }
    if (const QString error = CsvExchange::headerError(*file.table); !error.isEmpty()) {
        m_readError = error;
        return Reading::NotImportable;
    }
    m_table = std::move(file.table);
    return Reading::Read;
}

const CsvExchange::Plan& ContractImport::planAgainst(const LineStore& lines, QDate today,
                                                     const CsvExchange::Progress& progress) {
    if (m_table)
        m_plan = CsvExchange::plan(*m_table, lines, today, progress, m_assigned);
    return m_plan;
}

QString ContractImport::error() const {
    return m_readError.isEmpty() ? m_plan.error : m_readError;
}

QStringList ContractImport::linesToAdd(bool withUnreadable) const {
    QStringList lines = m_plan.lines;
    if (withUnreadable)
        lines.append(m_plan.linesAnyway());
    return lines;
}

FileResult ContractImport::appendTo(ContractBook& book, bool withUnreadable) const {
    return book.append(linesToAdd(withUnreadable));
}

QList<std::pair<ContractIdentity, ContractLaw::Facts>>
ContractImport::lawOfAppended(const ContractBook& book, qsizetype firstAppended) const {
    QList<std::pair<ContractIdentity, ContractLaw::Facts>> found;
    const auto given = [](const ContractLaw::Facts& facts) { return facts.recordsAnything(); };
    if (std::none_of(m_plan.law.cbegin(), m_plan.law.cend(), given))
        return found;
    ContractIdentities identities;
    const LineStore& lines = book.lines();
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const ContractIdentity identity = identities.nextOfLine(lines.line(i));
        const qsizetype planned = i - firstAppended;
        if (planned >= 0 && planned < m_plan.law.size() && given(m_plan.law[planned]))
            found.append({identity, m_plan.law[planned]});
    }
    return found;
}

QString ContractImport::importedMessage(qsizetype count) {
    return count == 1 ? u"1 Vertrag wurde importiert."_s
                      : u"%1 Verträge wurden importiert."_s.arg(GermanCount(count));
}

QStringList ContractImport::completionLines(qsizetype completed, qsizetype differing) {
    QStringList lines;
    if (completed > 0)
        lines.append(u"Vertragsakten ergänzt: %1"_s.arg(GermanCount(completed)));
    if (differing > 0)
        lines.append(u"abweichend: %1"_s.arg(GermanCount(differing)));
    return lines;
}
