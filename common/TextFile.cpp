#include "common/TextFile.h"

#include "common/SafeWrite.h"
#include "common/Windows1252.h"

#include <QStringDecoder>

#include <QStringEncoder>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeMark("\xFF\xFE", 2);
const QByteArray kUtf16BeMark("\xFE\xFF", 2);

TextEncoding detectEncoding(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Mark))
        return TextEncoding::Utf8Bom;
    if (bytes.startsWith(kUtf16LeMark))
        return TextEncoding::Utf16LeBom;
    if (bytes.startsWith(kUtf16BeMark))
        return TextEncoding::Utf16BeBom;
    return TextEncoding::Windows1252;
}

QByteArray encodeText(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return kUtf8Mark + text.toUtf8();
    case TextEncoding::Utf16LeBom:
        return kUtf16LeMark + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(text));
    case TextEncoding::Utf16BeBom:
        return kUtf16BeMark + QByteArray(QStringEncoder(QStringConverter::Utf16BE)(text));
    case TextEncoding::Windows1252:
        break;
    }
    return Windows1252::fromUnicode(text);
}

} // namespace

namespace TextFile {

QStringList splitLines(const QString& text, bool* finalLineBreak) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.sliced(start));
    if (finalLineBreak)
        *finalLineBreak = start >= size;
    return lines;
}

// A line break in the file's bytes: CR or LF as one code unit of `width` bytes (1, or 2 for
// UTF-16 with `bigEndian`). Only these end a line, so the file is cut into lines before any line
// is decoded: no copy of the whole text is ever made, which keeps the memory of reading a large
// file at its bytes plus its decoded lines.
struct LineCutter {
    int width = 1;
    bool bigEndian = false;

    char16_t unitAt(const char* data, qsizetype at) const {
        if (width == 1)
            return char16_t(uchar(data[at]));
        const auto first = uchar(data[at]);
        const auto second = uchar(data[at + 1]);
        return bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }

    template <typename Decode>
    QStringList cut(QByteArrayView bytes, Decode decode, bool* finalLineBreak) const {
        QStringList lines;
        const char* data = bytes.data();
        const qsizetype size = bytes.size();
        const qsizetype whole = size - size % width; // an odd last byte of UTF-16 is text
        qsizetype start = 0;
        for (qsizetype i = 0; i < whole; i += width) {
            const char16_t c = unitAt(data, i);
            if (c != u'\r' && c != u'\n')
                continue;
            lines.append(decode(bytes.sliced(start, i - start)));
            if (c == u'\r' && i + width < whole && unitAt(data, i + width) == u'\n')
                i += width;
            start = i + width;
        }
        if (start < size)
            lines.append(decode(bytes.sliced(start)));
        if (finalLineBreak)
            *finalLineBreak = start >= size;
        return lines;
    }
};

QStringList decodeLines(QByteArrayView bytes, TextEncoding encoding, bool* finalLineBreak) {
    if (encoding == TextEncoding::Windows1252) {
        return LineCutter{}.cut(
            bytes, [](QByteArrayView line) { return Windows1252::toUnicode(line); },
            finalLineBreak);
    }
    QStringConverter::Encoding unicode = QStringConverter::Utf8;
    qsizetype mark = kUtf8Mark.size();
    LineCutter cutter;
    if (encoding == TextEncoding::Utf16LeBom || encoding == TextEncoding::Utf16BeBom) {
        unicode = encoding == TextEncoding::Utf16LeBom ? QStringConverter::Utf16LE
                                                       : QStringConverter::Utf16BE;
        mark = 2;
        cutter = {2, encoding == TextEncoding::Utf16BeBom};
    }
    // The file's own mark is cut off here; a U+FEFF right after it is text and must stay, so the
    // decoder is told not to swallow it as another mark. Stateless: a broken sequence at the end
    // of a line stays in that line.
    QStringDecoder decoder(unicode, QStringConverter::Flag::ConvertInitialBom |
                                        QStringConverter::Flag::Stateless);
    return cutter.cut(
        bytes.sliced(mark), [&](QByteArrayView line) { return QString(decoder(line)); },
        finalLineBreak);
}

TextDocument decode(const QByteArray& bytes) {
    TextDocument document;
    document.encoding = detectEncoding(bytes);
    document.lines = decodeLines(bytes, document.encoding, &document.finalLineBreak);
    return document;
}

// The 8-bit form in one pass, line by line; no value when a line holds a character the code
// page lacks.
std::optional<QByteArray> encodeWindows1252(const TextDocument& document) {
    qsizetype total = 0;
    for (const QString& line : document.lines)
        total += line.size() + 2;
    QByteArray bytes(total, Qt::Uninitialized);
    char* out = bytes.data();
    const qsizetype count = document.lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QString& line = document.lines[i];
        if (!Windows1252::encodeInto(line, out))
            return std::nullopt;
        out += line.size();
        if (i + 1 < count || document.finalLineBreak) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

QByteArray encode(const TextDocument& document, TextEncoding* encoding) {
    TextEncoding used = document.encoding;
    if (used == TextEncoding::Windows1252) {
        if (std::optional<QByteArray> bytes = encodeWindows1252(document)) {
            if (encoding)
                *encoding = used;
            return *std::move(bytes);
        }
        used = TextEncoding::Utf8Bom; // nothing may turn into '?'
    }
    QString text = document.lines.join(u"\r\n"_s);
    if (document.finalLineBreak && !document.lines.isEmpty())
        text += u"\r\n"_s;
    if (encoding)
        *encoding = used;
    return encodeText(text, used);
}

ReadResult read(const QString& path) {
    ReadResult read;
    FileBytes file = readFileBytes(path);
    read.exists = file.exists;
    read.result = file.result;
    if (file.exists && file.result)
        read.document = decode(file.bytes);
    return read;
}

FileResult write(const QString& path, TextDocument& document) {
    TextEncoding used;
    const QByteArray bytes = encode(document, &used);
    FileResult result = writeFileSafely(path, bytes);
    if (result)
        document.encoding = used;
    return result;
}

} // namespace TextFile
