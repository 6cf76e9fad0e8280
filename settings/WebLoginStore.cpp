#include "settings/WebLoginStore.h"

#include "common/SafeWrite.h"
#include "common/TextFile.h"
#include "common/TextHelpers.h"
#include "common/Windows1252.h"
#include "settings/Cipher.h"

using namespace Qt::StringLiterals;

WebLoginStore::WebLoginStore(QString filePath, QByteArray cipherKey)
    : m_filePath(std::move(filePath)), m_key(std::move(cipherKey)) {}

FileResult WebLoginStore::load() {
    FileBytes file = readFileBytes(m_filePath);
    if (!file.exists || !file.result)
        return file.result;
    m_lines = parse(std::move(file.bytes), m_key);
    return FileResult::success();
}

QStringList WebLoginStore::parse(QByteArray bytes, const QByteArray& key) {
    Decode(key, bytes);
    return TextFile::splitLines(Windows1252::toUnicode(bytes));
}

int WebLoginStore::search(const QString& address) {
    CurrentEntry = -1;
    IsNewEntry = true;
    const QString wanted = TrimText(address);
    if (m_lines.isEmpty() || wanted.isEmpty())
        return -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].contains(wanted)) {
            CurrentEntry = i;
            IsNewEntry = false;
            return i;
        }
    }
    return -1;
}

QString WebLoginStore::field(int index) const {
    if (CurrentEntry < 0 || CurrentEntry >= m_lines.size())
        return {};
    QStringList fields;
    SplitText(u';', m_lines[CurrentEntry], fields);
    return fields.value(index);
}

QString WebLoginStore::user() const {
    return field(1);
}

QString WebLoginStore::password() const {
    return field(2);
}

QString WebLoginStore::plainText(const QStringList& lines) {
    return TrimText(lines.join(u"\r\n"_s));
}

FileResult WebLoginStore::save(const QString& address, const QString& user,
                               const QString& password) {
    const QString line = TrimText(address) + u';' + TrimText(user) + u';' + password;
    QStringList lines = m_lines;
    int entry = CurrentEntry;
    if (IsNewEntry || entry < 0 || entry >= lines.size()) {
        lines.append(line);
        entry = int(lines.size()) - 1;
    } else {
        lines[entry] = line;
    }
    const QString text = plainText(lines);
    if (!text.isEmpty()) {
        const FileResult written = writeFileSafely(
            m_filePath, EncodeString(m_key, Windows1252::fromUnicode(text)), FileAccess::OwnerOnly);
        if (!written)
            return written; // memory stays as the file is
    }
    m_lines = std::move(lines);
    CurrentEntry = entry;
    IsNewEntry = false;
    return FileResult::success();
}
