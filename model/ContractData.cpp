#include "model/ContractData.h"

#include "common/SafeWrite.h"

ContractData::ContractData(QString filePath) : m_filePath(std::move(filePath)) {}

QString ContractData::currentLine() const {
    if (m_currentIndex < 0 || m_currentIndex >= count())
        return {};
    return m_lines.line(m_currentIndex);
}

ContractData::LoadResult ContractData::load() {
    m_lines = LineStore();
    FileBytes read = readFileBytes(m_filePath);
    if (read.exists && read.result)
        m_lines = LineStore::fromBytes(std::move(read.bytes));
    return {read.exists, read.result};
}

FileResult ContractData::store(const QString& line) {
    const LineStore before = m_lines;
    int index = m_currentIndex;
    if (m_lines.isEmpty()) {
        m_lines.append(line);
        index = 0;
    } else if (m_newRecord || index < 0 || index >= count()) {
        m_lines.append(line);
        index = count() - 1;
    } else {
        m_lines.setLine(index, line);
    }
    FileResult result = writeOrRollBack(before);
    if (result) {
        m_currentIndex = index;
        m_newRecord = false;
        m_modified = false;
    }
    return result;
}

FileResult ContractData::append(const QStringList& lines) {
    const LineStore before = m_lines;
    for (const QString& line : lines)
        m_lines.append(line);
    return writeOrRollBack(before);
}

FileResult ContractData::remove(int index) {
    const LineStore before = m_lines;
    if (index >= 0 && index < count())
        m_lines.removeAt(index);
    return writeOrRollBack(before);
}

FileResult ContractData::writeOrRollBack(const LineStore& before) {
    TextEncoding used = m_lines.encoding();
    FileResult result = writeFileSafely(m_filePath, m_lines.encode(&used));
    if (result)
        m_lines.setEncoding(used);
    else
        m_lines = before;
    return result;
}
