#include "documents/DocumentIndex.h"

#include "common/DateText.h"
#include "settings/TextHelpers.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace DocumentIndex {

QString documentKey(const QString& company, const QString& contractNo) {
    return LowerAZ(TrimText(company)).left(6) + TrimText(contractNo);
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

QString fileNamePart(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString folderPart(const QString& path) {
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString sizeText(qint64 bytes, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (bytes > 1000000)
        return plain.toString(double(bytes) / 1000000.0, 'f', 2) + u" MB"_s;
    if (bytes > 1000)
        return plain.toString(double(bytes) / 1000.0, 'f', 2) + u" KB"_s;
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

} // namespace DocumentIndex
