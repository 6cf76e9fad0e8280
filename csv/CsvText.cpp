#include "csv/CsvText.h"

#include "common/Windows1252.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace CsvText {

QByteArray row(const QStringList& fields, QChar delimiter) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += delimiter;
        const QString& field = fields[i];
        const bool quoted = field.contains(delimiter) || field.contains(u'"') ||
                            field.contains(u'\r') || field.contains(u'\n');
        if (!quoted) {
            line += field;
            continue;
        }
        line += u'"';
        for (QChar c : field) {
            if (c == u'"')
                line += u'"';
            line += c;
        }
        line += u'"';
    }
    line += u"\r\n"_s;
    return line.toUtf8();
}

std::optional<QString> decode(const QByteArray& bytes) {
    const auto decoded = [&bytes](QStringConverter::Encoding encoding, qsizetype skip) {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        QString text = decoder(QByteArrayView(bytes).sliced(skip));
        return decoder.hasError() ? std::nullopt : std::optional<QString>(std::move(text));
    };
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (utf16 && bytes.size() % 2 != 0)
        return std::nullopt; // a character broken off at the end
    if (bytes.startsWith("\xFF\xFE"))
        return decoded(QStringConverter::Utf16LE, 2);
    if (bytes.startsWith("\xFE\xFF"))
        return decoded(QStringConverter::Utf16BE, 2);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        if (std::optional<QString> text = decoded(QStringConverter::Utf8, 3))
            return text;
        return Windows1252::toUnicode(bytes);
    }
    if (std::optional<QString> text = decoded(QStringConverter::Utf8, 0))
        return text;
    return Windows1252::toUnicode(bytes);
}

QChar delimiterOf(QStringView text) {
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\r' || c == u'\n')
            break;
        else if (c == u';')
            ++semicolons;
        else if (c == u',')
            ++commas;
        else if (c == u'\t')
            ++tabs;
    }
    if (commas > semicolons && commas >= tabs)
        return u',';
    if (tabs > semicolons && tabs > commas)
        return u'\t';
    return u';';
}

Parsed parse(QStringView text, QChar delimiter) {
    Table table;
    Record record;
    QString field;
    bool inQuotes = false;
    bool fieldStarted = false; // the field has a character or opened a quote
    int line = 1;
    int quoteLine = 0;
    record.line = 1;

    const auto endField = [&] {
        record.fields.append(field);
        field.clear();
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        endField();
        // A line with nothing on it is no record.
        if (record.fields.size() > 1 || !record.fields[0].isEmpty())
            table.records.append(std::move(record));
        record = Record();
        record.line = line;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isNull())
            return {std::nullopt, u"Die Datei enthält Nullzeichen in Zeile %1: Sie ist keine "
                                  "Textdatei."_s.arg(line)};
        const bool lineBreak = c == u'\r' || c == u'\n';
        if (lineBreak) {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            ++line;
        }
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += lineBreak ? QChar(u' ') : c;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted) {
            inQuotes = true;
            fieldStarted = true;
            quoteLine = line;
        } else if (c == delimiter) {
            endField();
        } else if (lineBreak) {
            endRecord();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (inQuotes) {
        return {std::nullopt, u"Ein Feld in Anführungszeichen ab Zeile %1 wird nicht "
                              "geschlossen."_s.arg(quoteLine)};
    }
    endRecord();
    return {std::move(table), QString()};
}

} // namespace CsvText
