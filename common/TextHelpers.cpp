#include "common/TextHelpers.h"

#include <algorithm>

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

QStringView TrimmedView(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

QString TrimText(QStringView text) {
    return TrimmedView(text).toString();
}

QString LowerAZ(QStringView text) {
    QString result = text.toString();
    for (QChar& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

void SplitText(QChar delimiter, QStringView text, QStringList& list, qsizetype maxFields) {
    list.clear();
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size && (maxFields < 0 || list.size() < maxFields)) {
        QString field;
        if (text[pos] == u'"') {
            ++pos;
            while (pos < size) {
                if (text[pos] == u'"') {
                    if (pos + 1 < size && text[pos + 1] == u'"') {
                        field += u'"';
                        pos += 2;
                        continue;
                    }
                    ++pos; // closing quote
                    break;
                }
                field += text[pos++];
            }
        } else {
            const qsizetype next = text.indexOf(delimiter, pos);
            const qsizetype stop = next < 0 ? size : next;
            field = text.sliced(pos, stop - pos).toString();
            pos = stop;
        }
        list.append(field);
        if (pos < size && text[pos] == delimiter) {
            ++pos;
            if (pos == size && (maxFields < 0 || list.size() < maxFields))
                list.append(QString());
        }
        // Otherwise a quoted field was followed by more text: the loop reads it as a field of its
        // own.
    }
}

QString CleanText(QStringView text) {
    QString result = text.toString();
    result.remove(u"\r\n"_s);
    result.remove(u'\t');
    result.remove(u"kqo"_s, Qt::CaseInsensitive);
    result.remove(u' ');
    return result;
}

QString PrintableText(QStringView text) {
    QString result = CleanText(text);
    result.removeIf([](QChar c) { return c.unicode() < 33 || c.unicode() > 126; });
    return result;
}

bool IsEnciphered(QStringView text) {
    const qsizetype n = CleanText(text).size();
    const qsizetype m = PrintableText(text).size();
    if (m >= n)
        return false;
    return m == 0 || std::lround(double(n) / 1.4) > m;
}

QString GermanCount(qint64 count) {
    static const QLocale german(QLocale::German, QLocale::Germany);
    return german.toString(count);
}

QString ControlFreeLine(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\r' || u == QChar::LineSeparator ||
            u == QChar::ParagraphSeparator || u == u'\v' || u == u'\f')
            c = u' ';
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            c = QChar::ReplacementCharacter;
    }
    return text;
}

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopIsolate = 0x2069;

bool isDirectionalFormatting(char16_t u) {
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// Every isolate the text opens closed at its end, and a closing one without its opener left
// out: either would end the isolate around the cell somewhere else than at its end. (A closing
// isolate also ends the embeddings and overrides opened after its opener.)
QString balancedIsolates(const QString& text) {
    QString balanced;
    balanced.reserve(text.size() + 2);
    qsizetype open = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x2066 && u <= 0x2068) {
            ++open;
        } else if (u == kPopIsolate) {
            if (open == 0)
                continue;
            --open;
        }
        balanced += c;
    }
    balanced += QString(open, QChar(kPopIsolate));
    return balanced;
}

} // namespace

QString SingleLineCell(QString text) {
    const auto directional = [](const QString& cell) {
        return std::any_of(cell.cbegin(), cell.cend(),
                           [](QChar c) { return isDirectionalFormatting(c.unicode()); });
    };
    text = ControlFreeLine(std::move(text));
    if (!directional(text))
        return text;
    // A lone closing isolate is all some texts hold: left out, nothing needs isolating.
    text = balancedIsolates(text);
    return directional(text) ? QChar(kFirstStrongIsolate) + text + QChar(kPopIsolate) : text;
}

QString PlainToolTip(const QString& text) {
    if (!text.contains(u'<') && !text.contains(u"&lt;"_s))
        return text; // not taken for HTML: "Müller & Söhne" stays as it is
    return u"<p style=\"white-space:pre\">"_s + text.toHtmlEscaped().replace(u'\n', u"<br>"_s) +
           u"</p>"_s;
}
