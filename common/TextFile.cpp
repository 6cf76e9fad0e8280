#include "common/TextFile.h"

#include "common/SafeWrite.h"
#include "common/Windows1252.h"

#include <QStringDecoder>

#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeMark("\xFF\xFE", 2);
const QByteArray kUtf16BeMark("\xFE\xFF", 2);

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

    static LineCutter of(TextEncoding encoding) {
        if (encoding == TextEncoding::Utf16LeBom)
            return {2, false};
        if (encoding == TextEncoding::Utf16BeBom)
            return {2, true};
        return {};
    }

    char16_t unitAt(const char* data, qsizetype at) const {
        if (width == 1)
            return char16_t(uchar(data[at]));
        const auto first = uchar(data[at]);
        const auto second = uchar(data[at + 1]);
        return bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }

    // Calls `line(start, length)` for each line of `bytes`; true when they end with a break.
    template <typename Line> bool cut(QByteArrayView bytes, Line line) const {
        if (width == 1)
            return cutBytes(bytes, line);
        const char* data = bytes.data();
        const qsizetype size = bytes.size();
        const qsizetype whole = size - size % width; // an odd last byte of UTF-16 is text
        qsizetype start = 0;
        for (qsizetype i = 0; i < whole; i += width) {
            const char16_t c = unitAt(data, i);
            if (c != u'\r' && c != u'\n')
                continue;
            line(start, i - start);
            if (c == u'\r' && i + width < whole && unitAt(data, i + width) == u'\n')
                i += width;
            start = i + width;
        }
        if (start < size)
            line(start, size - start);
        return start >= size;
    }

    // The 8-bit forms: the next CR and the next LF are found with memchr, which is many times
    // faster on large files than a look at every byte.
    template <typename Line> static bool cutBytes(QByteArrayView bytes, Line line) {
        const char* data = bytes.data();
        const qsizetype size = bytes.size();
        const auto next = [&](char c, qsizetype from) {
            const void* at =
                from < size ? std::memchr(data + from, c, size_t(size - from)) : nullptr;
            return at ? static_cast<const char*>(at) - data : size;
        };
        qsizetype start = 0;
        qsizetype cr = next('\r', 0);
        qsizetype lf = next('\n', 0);
        while (start < size) {
            const qsizetype at = std::min(cr, lf);
            if (at >= size)
                break;
            line(start, at - start);
            start = at + 1;
            if (at == cr && lf == at + 1)
                start = at + 2;
            if (cr < start)
                cr = next('\r', start);
            if (lf < start)
                lf = next('\n', start);
        }
        if (start < size)
            line(start, size - start);
        return start >= size;
    }
};

qsizetype markSize(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return kUtf8Mark.size();
    case TextEncoding::Utf16LeBom:
    case TextEncoding::Utf16BeBom:
        return 2;
    case TextEncoding::Windows1252:
        break;
    }
    return 0;
}

TextEncoding detect(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Mark))
        return TextEncoding::Utf8Bom;
    if (bytes.startsWith(kUtf16LeMark))
        return TextEncoding::Utf16LeBom;
    if (bytes.startsWith(kUtf16BeMark))
        return TextEncoding::Utf16BeBom;
    return TextEncoding::Windows1252;
}

bool cutLines(QByteArrayView body, TextEncoding encoding,
              const std::function<void(qsizetype, qsizetype)>& line) {
    return LineCutter::of(encoding).cut(body, line);
}

QString decodeLine(QByteArrayView bytes, TextEncoding encoding) {
    QStringConverter::Encoding unicode = QStringConverter::Utf8;
    switch (encoding) {
    case TextEncoding::Windows1252:
        return Windows1252::toUnicode(bytes);
    case TextEncoding::Utf8Bom:
        break;
    case TextEncoding::Utf16LeBom:
        unicode = QStringConverter::Utf16LE;
        break;
    case TextEncoding::Utf16BeBom:
        unicode = QStringConverter::Utf16BE;
        break;
    }
    // A U+FEFF that begins a line is text and must stay, so the decoder is told not to swallow
    // it as a mark. Stateless: a broken sequence at the end of a line stays in that line.
    QStringDecoder decoder(unicode, QStringConverter::Flag::ConvertInitialBom |
                                        QStringConverter::Flag::Stateless);
    return decoder(bytes);
}

QByteArray encodeUnicodeText(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16LeBom:
        return QStringEncoder(QStringConverter::Utf16LE)(text);
    case TextEncoding::Utf16BeBom:
        return QStringEncoder(QStringConverter::Utf16BE)(text);
    case TextEncoding::Utf8Bom:
    case TextEncoding::Windows1252:
        break;
    }
    return text.toUtf8();
}

QByteArray markOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return kUtf8Mark;
    case TextEncoding::Utf16LeBom:
        return kUtf16LeMark;
    case TextEncoding::Utf16BeBom:
        return kUtf16BeMark;
    case TextEncoding::Windows1252:
        break;
    }
    return {};
}

ReadResult read(const QString& path) {
    ReadResult read;
    FileBytes file = readFileBytes(path);
    read.exists = file.exists;
    read.result = file.result;
    if (file.exists && file.result)
        read.lines = LineStore::fromBytes(std::move(file.bytes));
    return read;
}

FileResult write(const QString& path, LineStore& lines) {
    LineStore written = lines.encoded();
    FileResult result = writeFileSafely(path, written.bytes());
    if (result)
        lines = std::move(written);
    return result;
}

} // namespace TextFile
