#include "model/ContractData.h"

ContractData::ContractData(QString filePath) : m_filePath(std::move(filePath)) {}

QString ContractData::currentLine() const {
    if (m_currentIndex < 0 || m_currentIndex >= count())
        return {};
    return m_document.lines[m_currentIndex];
}

ContractData::LoadResult ContractData::load() {
    m_document.lines.clear();
    TextFile::ReadResult read = TextFile::read(m_filePath);
    if (read.exists && read.result)
        m_document = std::move(read.document);
    return {read.exists, read.result};
}

FileResult ContractData::store(const QString& line) {
    const TextDocument before = m_document;
    int index = m_currentIndex;
    if (m_document.lines.isEmpty()) {
        m_document.lines.append(line);
        index = 0;
    } else if (m_newRecord || index < 0 || index >= count()) {
        m_document.lines.append(line);
        index = count() - 1;
    } else {
        m_document.lines[index] = line;
    }
    FileResult result = writeOrRollBack(before);
    if (result) {
        m_currentIndex = index;
        m_newRecord = false;
        m_modified = false;
    }
    return result;
}

FileResult ContractData::remove(int index) {
    const TextDocument before = m_document;
    if (index >= 0 && index < count())
        m_document.lines.removeAt(index);
    return writeOrRollBack(before);
}

FileResult ContractData::writeOrRollBack(const TextDocument& before) {
    FileResult result = TextFile::write(m_filePath, m_document);
    if (!result)
        m_document = before;
    return result;
}
