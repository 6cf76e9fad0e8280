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

// The file's own mark is cut off here; a U+FEFF right after it is text and must stay, so the
// decoders are told not to swallow it as another mark.
QString decodeText(const QByteArray& bytes, TextEncoding encoding) {
    const auto decoded = [&](QStringConverter::Encoding unicode, qsizetype mark) {
        QStringDecoder decoder(unicode, QStringConverter::Flag::ConvertInitialBom);
        return QString(decoder(QByteArrayView(bytes).sliced(mark)));
    };
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return decoded(QStringConverter::Utf8, kUtf8Mark.size());
    case TextEncoding::Utf16LeBom:
        return decoded(QStringConverter::Utf16LE, 2);
    case TextEncoding::Utf16BeBom:
        return decoded(QStringConverter::Utf16BE, 2);
    case TextEncoding::Windows1252:
        break;
    }
    return Windows1252::toUnicode(bytes);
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

// An 8-bit file is cut into lines on its bytes and each line converted on its own: no copy of
// the whole text is ever made, which matters for large files.
QStringList splitWindows1252Lines(QByteArrayView bytes, bool* finalLineBreak) {
    QStringList lines;
    lines.reserve(std::count(bytes.begin(), bytes.end(), '\n') + 1);
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    const char* data = bytes.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(Windows1252::toUnicode(bytes.sliced(start, i - start)));
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(Windows1252::toUnicode(bytes.sliced(start)));
    *finalLineBreak = start >= size;
    return lines;
}

TextDocument decode(const QByteArray& bytes) {
    TextDocument document;
    document.encoding = detectEncoding(bytes);
    if (document.encoding == TextEncoding::Windows1252)
        document.lines = splitWindows1252Lines(bytes, &document.finalLineBreak);
    else
        document.lines = splitLines(decodeText(bytes, document.encoding), &document.finalLineBreak);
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
