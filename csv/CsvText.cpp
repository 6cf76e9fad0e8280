#include "csv/CsvText.h"

#include "common/Windows1252.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// "+12", "-12,50", "-0.5": a signed number, no formula.
bool isSignedNumber(QStringView text) {
    qsizetype i = 1;
    const qsizetype digits = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == digits)
        return false;
    if (i == text.size())
        return true;
    if (text[i] != u',' && text[i] != u'.')
        return false;
    const qsizetype fraction = ++i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i > fraction && i == text.size();
}

// "+49 30 123456", "+49/30/1234", "+49 (0)30 1234": '+', digits, then a blank or '/' and only
// digits, blanks, '/', '(', ')' and '-'.
bool isPhoneNumber(QStringView text) {
    if (text.isEmpty() || text[0] != u'+')
        return false;
    qsizetype i = 1;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == 1 || i == text.size() || (text[i] != u' ' && text[i] != u'/'))
        return false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isDigit(c) && c != u' ' && c != u'/' && c != u'(' && c != u')' && c != u'-')
            return false;
    }
    return true;
}

} // namespace

namespace CsvText {

bool needsFormulaGuard(QStringView cell) {
    qsizetype start = 0;
    while (start < cell.size() && cell[start] == u'\'')
        ++start;
    if (start == cell.size())
        return false;
    const QStringView rest = cell.sliced(start);
    switch (rest[0].unicode()) {
    case u'=':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    case u'+':
    case u'-':
        return !isSignedNumber(rest) && !isPhoneNumber(rest);
    default:
        return false;
    }
}

QString guardedCell(const QString& cell) {
    return needsFormulaGuard(cell) ? u'\'' + cell : cell;
}

QStringView unguardedCell(QStringView cell) {
    if (cell.size() > 1 && cell[0] == u'\'' && needsFormulaGuard(cell.sliced(1)))
        return cell.sliced(1);
    return cell;
}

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

Parsed parse(QString source, QChar delimiter) {
    Parsed parsed;
    parsed.table.emplace();
    Table& table = *parsed.table;
    table.text = std::move(source);
    const QStringView text = table.text;
    const qsizetype n = text.size();
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) {
        const int line = int(text.first(nul).count(u'\n')) + 1;
        return {std::nullopt, u"Die Datei enthält Nullzeichen in Zeile %1: Sie ist keine "
                              "Textdatei."_s.arg(line)};
    }

    Record record;
    record.line = 1;
    qsizetype width = 20; // fields a record has: the header's count once it is known
    record.fields.reserve(width);
    int line = 1;
    qsizetype i = 0;
    const auto lineBreakAt = [&](qsizetype at) { return text[at] == u'\r' || text[at] == u'\n'; };
    // Past a line break at `at`: CR LF counts as one.
    const auto skipLineBreak = [&](qsizetype at) {
        ++line;
        return text[at] == u'\r' && at + 1 < n && text[at + 1] == u'\n' ? at + 2 : at + 1;
    };
    const auto endRecord = [&] {
        // A line with nothing on it is no record.
        if (record.fields.size() > 1 || !record.fields[0].isEmpty()) {
            if (table.records.isEmpty())
                width = record.fields.size();
            table.records.append(std::move(record));
        }
        record = Record();
        record.line = line;
        record.fields.reserve(width);
    };

    while (i <= n) {
        if (i < n && text[i] == u'"') {
            // Quoted: up to the next single quote; doubled quotes and line breaks unfolded.
            const int quoteLine = line;
            QString field;
            qsizetype at = i + 1;
            for (;;) {
                if (at >= n) {
                    return {std::nullopt, u"Ein Feld in Anführungszeichen ab Zeile %1 wird "
                                          "nicht geschlossen."_s.arg(quoteLine)};
                }
                const QChar c = text[at];
                if (c == u'"') {
                    if (at + 1 < n && text[at + 1] == u'"') {
                        field += u'"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                if (lineBreakAt(at)) {
                    field += u' ';
                    at = skipLineBreak(at);
                    continue;
                }
                field += c;
                ++at;
            }
            // Anything between the closing quote and the delimiter belongs to the field too.
            qsizetype end = at;
            while (end < n && text[end] != delimiter && !lineBreakAt(end))
                ++end;
            field += text.sliced(at, end - at);
            table.unquoted.push_back(std::move(field));
            record.fields.append(table.unquoted.back());
            i = end;
        } else {
            qsizetype end = i;
            while (end < n && text[end] != delimiter && !lineBreakAt(end))
                ++end;
            record.fields.append(text.sliced(i, end - i));
            i = end;
        }
        if (i >= n) {
            endRecord();
            break;
        }
        if (text[i] == delimiter) {
            ++i;
            continue;
        }
        i = skipLineBreak(i);
        endRecord();
    }
    return parsed;
}

} // namespace CsvText
