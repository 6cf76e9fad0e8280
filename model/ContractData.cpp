#include "model/ContractData.h"

#include "common/SafeWrite.h"

#include <QDir>

using namespace Qt::StringLiterals;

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
    m_unreadable = read.exists && !read.result;
    return {read.exists, read.result};
}

ContractData::Recheck ContractData::readAgainIfUnreadable() {
    if (!m_unreadable)
        return {};
    FileBytes read = readFileBytes(m_filePath);
    if (read.exists && !read.result) {
        return {
            FileResult::failure(
                u"Die Vertragsdatei \"%1\" lässt sich nicht lesen. Damit keine Verträge verloren "
                "gehen, schreibt Kalvenor sie nicht, solange sie nicht gelesen werden kann; es "
                "wurde "
                "nichts geändert.\n%2"_s.arg(QDir::toNativeSeparators(m_filePath),
                                             read.result.error)),
            false};
    }
    m_lines = read.exists ? LineStore::fromBytes(std::move(read.bytes)) : LineStore();
    m_unreadable = false;
    return {FileResult::success(), true};
}

FileResult ContractData::mayChangeReadLines() {
    bool reloaded = false;
    if (const FileResult may = mayWrite(reloaded); !may)
        return may;
    if (reloaded) {
        return FileResult::failure(
            u"Die Vertragsdatei ist wieder lesbar und wurde neu gelesen. Es wurde nichts "
            "geändert; bitte wiederholen Sie den Vorgang."_s);
    }
    return FileResult::success();
}

FileResult ContractData::mayWrite(bool& reloaded) {
    const Recheck recheck = readAgainIfUnreadable();
    reloaded = recheck.reloaded;
    return recheck.result;
}

FileResult ContractData::store(const QString& line) {
    bool reloaded = false;
    if (const FileResult may = mayWrite(reloaded); !may)
        return may;
    // What was shown came from no line of the file just read: it is stored as a new contract.
    if (reloaded)
        m_newRecord = true;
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
    if (const FileResult may = mayChangeReadLines(); !may)
        return may;
    const LineStore before = m_lines;
    for (const QString& line : lines)
        m_lines.append(line);
    return writeOrRollBack(before);
}

FileResult ContractData::remove(int index) {
    if (const FileResult may = mayChangeReadLines(); !may)
        return may;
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
