#include "common/LineStore.h"

#include "common/TextFile.h"
#include "common/Windows1252.h"

#include <cstring>

using namespace Qt::StringLiterals;

LineStore LineStore::fromBytes(QByteArray bytes) {
    LineStore store;
    store.m_encoding = TextFile::detect(bytes);
    const qsizetype mark = TextFile::markSize(store.m_encoding);
    // A last byte of UTF-16 without its partner is no character: kept, it would shift every
    // line written after it by one byte.
    const bool utf16 = store.m_encoding == TextEncoding::Utf16LeBom ||
                       store.m_encoding == TextEncoding::Utf16BeBom;
    if (utf16 && (bytes.size() - mark) % 2 != 0) {
        bytes.chop(1);
        store.m_oddByteDropped = true;
    }
    store.m_bytes = std::move(bytes);
    const QByteArrayView body = QByteArrayView(store.m_bytes).sliced(mark);
    store.m_lines.reserve(body.size() / 100 + 16); // contract lines run to about 100 bytes and more
    store.m_finalLineBreak =
        TextFile::cutLines(body, store.m_encoding, [&](qsizetype start, qsizetype length) {
            store.m_lines.append({mark + start, length, -1});
        });
    return store;
}

LineStore LineStore::fromLines(const QStringList& lines, TextEncoding encoding) {
    LineStore store;
    store.m_encoding = encoding;
    for (const QString& line : lines)
        store.append(line);
    return store;
}

QString LineStore::line(qsizetype index) const {
    const Line& line = m_lines.at(index);
    if (line.changed >= 0)
        return m_changed.at(line.changed);
    return TextFile::decodeLine(QByteArrayView(m_bytes).sliced(line.start, line.length),
                                m_encoding);
}

std::optional<QByteArrayView> LineStore::originalBytes(qsizetype index) const {
    const Line& line = m_lines.at(index);
    if (line.changed >= 0)
        return std::nullopt;
    return QByteArrayView(m_bytes).sliced(line.start, line.length);
}

QStringList LineStore::lines() const {
    QStringList all;
    all.reserve(count());
    for (qsizetype i = 0; i < count(); ++i)
        all.append(line(i));
    return all;
}

void LineStore::setLine(qsizetype index, const QString& text) {
    Line& line = m_lines[index];
    if (line.changed >= 0) {
        m_changed[line.changed] = text;
        return;
    }
    line.changed = m_changed.size();
    m_changed.append(text);
}

void LineStore::append(const QString& text) {
    m_lines.append({0, 0, m_changed.size()});
    m_changed.append(text);
}

void LineStore::removeAt(qsizetype index) {
    m_lines.removeAt(index); // its changed text, if any, stays unused until the next load
}

void LineStore::setEncoding(TextEncoding encoding) {
    if (encoding == m_encoding)
        return;
    // The kept bytes are of the old form: keep every line decoded from now on.
    for (qsizetype i = 0; i < count(); ++i) {
        if (m_lines[i].changed < 0)
            setLine(i, line(i));
    }
    m_encoding = encoding;
}

QByteArray LineStore::encode(TextEncoding* used) const {
    TextEncoding encoding = m_encoding;
    QByteArray bytes = encodeLines(encoding, nullptr);
    if (used)
        *used = encoding;
    return bytes;
}

LineStore LineStore::encoded() const {
    LineStore store;
    store.m_finalLineBreak = m_finalLineBreak;
    store.m_encoding = m_encoding;
    store.m_bytes = encodeLines(store.m_encoding, &store.m_lines);
    return store;
}

QByteArray LineStore::encodeLines(TextEncoding& encoding, QList<Line>* positions) const {
    const auto unchanged = [&](const Line& line) {
        return QByteArrayView(m_bytes).sliced(line.start, line.length);
    };
    const auto lineCount = count();
    if (positions) {
        positions->clear();
        positions->reserve(lineCount);
    }
    if (m_encoding == TextEncoding::Windows1252) {
        // One pass in the 8-bit form; a character the code page lacks switches to UTF-8.
        qsizetype total = 0;
        for (const Line& line : m_lines)
            total += (line.changed >= 0 ? m_changed[line.changed].size() : line.length) + 2;
        QByteArray bytes(total, Qt::Uninitialized);
        char* out = bytes.data();
        bool fits = true;
        for (qsizetype i = 0; i < lineCount && fits; ++i) {
            const Line& line = m_lines[i];
            const qsizetype start = out - bytes.data();
            if (line.changed >= 0) {
                const QString& text = m_changed[line.changed];
                fits = Windows1252::encodeInto(text, out);
                out += text.size();
            } else {
                std::memcpy(out, m_bytes.constData() + line.start, size_t(line.length));
                out += line.length;
            }
            if (positions)
                positions->append({start, (out - bytes.data()) - start, -1});
            if (i + 1 < lineCount || m_finalLineBreak) {
                *out++ = '\r';
                *out++ = '\n';
            }
        }
        if (fits) {
            bytes.truncate(out - bytes.data());
            encoding = TextEncoding::Windows1252;
            return bytes;
        }
        LineStore utf8 = *this;
        utf8.setEncoding(TextEncoding::Utf8Bom);
        encoding = TextEncoding::Utf8Bom;
        return utf8.encodeLines(encoding, positions);
    }
    const QByteArray lineBreak = TextFile::encodeUnicodeText(u"\r\n"_s, m_encoding);
    QByteArray bytes = TextFile::markOf(m_encoding);
    bytes.reserve(m_bytes.size() + 64);
    for (qsizetype i = 0; i < lineCount; ++i) {
        const Line& line = m_lines[i];
        const qsizetype start = bytes.size();
        if (line.changed >= 0)
            bytes += TextFile::encodeUnicodeText(m_changed[line.changed], m_encoding);
        else
            bytes += unchanged(line);
        if (positions)
            positions->append({start, bytes.size() - start, -1});
        if (i + 1 < lineCount || m_finalLineBreak)
            bytes += lineBreak;
    }
    encoding = m_encoding;
    return bytes;
}
