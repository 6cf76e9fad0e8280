#pragma once

#include "common/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The line files of the data directory (contracts, document indexes, history).
enum class TextEncoding {
    Windows1252, // no byte-order mark
    Utf8Bom,
    Utf16LeBom,
    Utf16BeBom,
};

struct TextDocument {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Windows1252;
    // False when the file was read without a line break after its last line; kept on writing.
    bool finalLineBreak = true;
};

namespace TextFile {

// CR LF, a lone LF and a lone CR each end a line; an empty text after the last break is no line.
// `finalLineBreak` tells whether the text ended with a break (true for an empty text).
QStringList splitLines(const QString& text, bool* finalLineBreak = nullptr);
TextDocument decode(const QByteArray& bytes);
// Lines joined by CR LF in the document's encoding. A Windows-1252 document whose lines hold a
// character the code page lacks is written as UTF-8 with its mark instead, so nothing turns into
// '?'; `encoding` then tells the caller which form was used.
QByteArray encode(const TextDocument& document, TextEncoding* encoding = nullptr);

// The pieces the line store shares: the encoding a file's bytes announce and the size of its
// mark, the lines of the bytes after the mark as (start, length), one line's text, and the
// Unicode forms written.
TextEncoding detect(const QByteArray& bytes);
qsizetype markSize(TextEncoding encoding);
QByteArray markOf(TextEncoding encoding);
bool cutLines(QByteArrayView body, TextEncoding encoding,
              const std::function<void(qsizetype start, qsizetype length)>& line);
QString decodeLine(QByteArrayView bytes, TextEncoding encoding);
// UTF-8 or UTF-16 (without a mark) as the encoding says; UTF-8 for Windows-1252.
QByteArray encodeUnicodeText(const QString& text, TextEncoding encoding);

struct ReadResult {
    bool exists = false;
    FileResult result;
    TextDocument document;
};
ReadResult read(const QString& path);
// Writes safely; on success `document.encoding` holds the encoding the file now has.
FileResult write(const QString& path, TextDocument& document);

} // namespace TextFile
