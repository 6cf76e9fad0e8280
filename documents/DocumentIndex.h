#pragma once

#include "common/FileResult.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

// The documents linked to a contract: an index file per contract in the data folder, one full
// path per line.
namespace DocumentIndex {

// The contract's key as the main window builds it: the first six characters of the trimmed
// company name with A–Z lowered, then the trimmed contract number. Blanks are still in it.
QString documentKey(const QString& company, const QString& contractNo);
// The key of a stored contract line.
QString contractKey(const QString& contractLine);

// The index file's name for a key: blanks removed, ".dat" added. Characters a Linux file name
// cannot hold ('/' and NUL) become '_', so the file always lies directly in the data folder.
QString indexFileName(const QString& key);

// The file-name part of a path (after the last '/') and the folder part (up to and with it).
QString fileNamePart(const QString& path);
QString folderPart(const QString& path);

// "1000 Bytes", "1,00 KB", "1000,00 KB", "1,00 MB": decimal units, two decimals, no grouping.
QString sizeText(qint64 bytes, const QLocale& locale = QLocale());

// One table row per index line: an empty first cell, the line number from 1, the file name
// (between "[*** " and " ***]" when the file is missing), its modification time, and the line's
// index as a last, hidden cell.
struct Rows {
    QVector<QStringList> rows;
    int missing = 0;
};
Rows tableRows(const QStringList& lines, const QLocale& locale = QLocale());

constexpr int kLineCell = 4;

// Adds `path` as the last line of the index of `key` in `dataDir` (ending with '/'), creating the
// index when the contract has none; the index keeps its encoding.
FileResult addDocument(const QString& dataDir, const QString& key, const QString& path);
// The same unless the index lists `path` already (a letter's PDF that was filed when written).
FileResult addDocumentOnce(const QString& dataDir, const QString& key, const QString& path);
// Removes the line `line` of the index as it lies now when it still holds `path`, else the first
// line that does (another program may have changed the file since it was shown); nothing when
// no line holds it.
FileResult removeDocument(const QString& dataDir, const QString& key, qsizetype line,
                          const QString& path);

// What became of a contract's index file when a save changed its key.
enum class KeyChange {
    Nothing,   // same index file, or none under the old key
    Moved,     // the old index file now lies under the new key
    Copied,    // another contract keeps the old key: the index was copied for the new one
    BothExist, // both keys have an index file: each stays where it is
};
struct KeyChangeResult {
    KeyChange change = KeyChange::Nothing;
    FileResult result;
    QString oldFile; // index file names, without the folder
    QString newFile;
};
// Carries the index file of `oldKey` in `dataDir` (ending with '/') over to `newKey`.
KeyChangeResult followKeyChange(const QString& dataDir, const QString& oldKey,
                                const QString& newKey, bool oldKeyStillUsed);

} // namespace DocumentIndex
