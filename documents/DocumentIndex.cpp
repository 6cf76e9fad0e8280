#include "documents/DocumentIndex.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"

#include "common/SafeWrite.h"
#include "common/TextFile.h"
#include "model/ContractRecord.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace DocumentIndex {

QString documentKey(const QString& company, const QString& contractNo) {
    return LowerAZ(TrimText(company)).left(6) + TrimText(contractNo);
}

QString contractKey(const QString& contractLine) {
    const ContractRecord record = ContractRecord::fromLine(contractLine);
    return documentKey(record[ContractField::Company], record[ContractField::ContractNo]);
}

QString indexFileName(const QString& key) {
    QString name = key;
    name.remove(u' ');
    for (QChar& c : name) {
        if (c == u'/' || c == QChar(0))
            c = u'_';
    }
    return name + u".dat"_s;
}

FileResult addDocument(const QString& dataDir, const QString& key, const QString& path) {
    const QString indexPath = dataDir + indexFileName(key);
    TextFile::ReadResult read = TextFile::read(indexPath);
    if (read.exists && !read.result)
        return read.result;
    read.lines.append(path);
    return TextFile::write(indexPath, read.lines);
}

FileResult removeDocument(const QString& dataDir, const QString& key, qsizetype line,
                          const QString& path) {
    const QString indexPath = dataDir + indexFileName(key);
    TextFile::ReadResult read = TextFile::read(indexPath);
    if (!read.exists || !read.result)
        return read.result;
    if (line < 0 || line >= read.lines.count() || read.lines.line(line) != path) {
        line = read.lines.lines().indexOf(path);
        if (line < 0)
            return FileResult::success();
    }
    read.lines.removeAt(line);
    return TextFile::write(indexPath, read.lines);
}

FileResult addDocumentOnce(const QString& dataDir, const QString& key, const QString& path) {
    const TextFile::ReadResult read = TextFile::read(dataDir + indexFileName(key));
    if (read.exists && read.result && read.lines.lines().contains(path))
        return FileResult::success();
    return addDocument(dataDir, key, path);
}

QString fileNamePart(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString folderPart(const QString& path) {
    return path.left(path.lastIndexOf(u'/') + 1);
}

// Whole numbers only: a double holds no more than 2^53 exactly, and file sizes may be larger.
QString sizeText(qint64 bytes, const QLocale& locale) {
    const auto scaled = [&](quint64 unit, const QString& name) {
        const quint64 hundredth = unit / 100;
        const quint64 value = quint64(bytes);
        // Rounded half up to hundredths without overflow near the top of the range.
        const quint64 hundredths = value / hundredth + (value % hundredth >= hundredth / 2 ? 1 : 0);
        return QString::number(hundredths / 100) + locale.decimalPoint() +
               QString::number(hundredths % 100).rightJustified(2, u'0') + u' ' + name;
    };
    if (bytes > 1000000)
        return scaled(1000000, u"MB"_s);
    if (bytes > 1000)
        return scaled(1000, u"KB"_s);
    return QString::number(bytes) + u" Bytes"_s;
}

Rows tableRows(const QStringList& lines, const QLocale& locale) {
    Rows result;
    result.rows.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QFileInfo file(lines[i]);
        QString name = fileNamePart(lines[i]);
        QString date;
        if (!lines[i].isEmpty() && file.exists()) {
            const QDateTime modified = file.lastModified();
            date = DateText::format(modified.date(), locale) + u' ' +
                   modified.time().toString(u"HH:mm:ss"_s);
        } else {
            name = u"[*** "_s + name + u" ***]"_s;
            ++result.missing;
        }
        result.rows.append({QString(), QString::number(i + 1), name, date, QString::number(i)});
    }
    return result;
}

KeyChangeResult followKeyChange(const QString& dataDir, const QString& oldKey,
                                const QString& newKey, bool oldKeyStillUsed) {
    KeyChangeResult outcome;
    outcome.oldFile = indexFileName(oldKey);
    outcome.newFile = indexFileName(newKey);
    const QString from = dataDir + outcome.oldFile;
    const QString to = dataDir + outcome.newFile;
    if (outcome.oldFile == outcome.newFile || !QFileInfo(from).isFile())
        return outcome;
    if (QFileInfo::exists(to)) {
        outcome.change = KeyChange::BothExist;
        return outcome;
    }
    if (oldKeyStillUsed) {
        outcome.change = KeyChange::Copied;
        outcome.result = copyFileSafely(from, to);
        return outcome;
    }
    outcome.change = KeyChange::Moved;
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        outcome.result = FileResult::failure(
            u"Die Dokumentliste \"%1\" konnte nicht in \"%2\" umbenannt werden.\n%3"_s.arg(
                from, to, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return outcome;
}

} // namespace DocumentIndex
