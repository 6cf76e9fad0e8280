#pragma once

#include "common/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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

struct ReadResult {
    bool exists = false;
    FileResult result;
    TextDocument document;
};
ReadResult read(const QString& path);
// Writes safely; on success `document.encoding` holds the encoding the file now has.
FileResult write(const QString& path, TextDocument& document);

} // namespace TextFile
