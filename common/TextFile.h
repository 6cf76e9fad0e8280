#pragma once

#include "common/FileResult.h"
#include "common/LineStore.h"
#include "common/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The line files of the data directory (contracts, document indexes, backup history), read into
// and written from a LineStore.
namespace TextFile {

// CR LF, a lone LF and a lone CR each end a line; an empty text after the last break is no line.
// `finalLineBreak` tells whether the text ended with a break (true for an empty text).
QStringList splitLines(const QString& text, bool* finalLineBreak = nullptr);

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
    LineStore lines;
};
ReadResult read(const QString& path);
// Writes safely, in the store's encoding (a Windows-1252 store with a line the code page lacks
// becomes UTF-8 with its mark, so nothing turns into '?'). On success `lines` holds the lines as
// the file now has them, in its encoding.
FileResult write(const QString& path, LineStore& lines);

} // namespace TextFile
