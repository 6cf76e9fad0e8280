#pragma once

// What the own log and the folder reader share: the German texts of file errors and the
// block-wise reading of a log's lines. Not for use outside the history's file layer.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace FactFiles {

// "<32 hex>.log": the machine of a log file's name, empty for any other name.
QByteArray machineOfFileName(QByteArrayView fileName);
QString logFileName(const QByteArray& machine);

// Why a write or read failed, in German, for the errno `error`.
QString reason(int error);
QString writeError(const QString& path, const QString& reason);
QString readError(const QString& path, const QString& reason);
QString symbolicLinkError(const QString& path, bool folder);
QString notRegularError(const QString& path);
QString notFolderError(const QString& path);

// A line longer than this is unreadable whatever it holds; of it only the start is kept.
constexpr qsizetype kMaxLineBytes = 1 << 20;
constexpr qsizetype kKeptOfLongLine = 256;

struct Scanned {
    qint64 end = 0;       // the offset after the last complete line
    int error = 0;        // errno of a failed read, 0 when all was read
    bool tooLong = false; // the bytes after `end` are an unfinished line longer than allowed
};
// Reads the bytes of `fd` from `from` to `to` in large blocks and hands over each complete line
// (without its LF) with its offset; `tooLong` marks a line over kMaxLineBytes, of which only the
// start is given. `progress` hears the bytes read so far.
Scanned scanLines(int fd, qint64 from, qint64 to,
                  const std::function<void(qint64 offset, QByteArrayView line, bool tooLong)>& line,
                  const std::function<void(qint64 read)>& progress = {});

// A small hash of bytes, to see cheaply whether a part of a file is still what was read.
quint64 hashOf(QByteArrayView bytes);
// pread of exactly `size` bytes at `offset`; false when fewer could be read.
bool readAt(int fd, qint64 offset, qsizetype size, QByteArray& out);

} // namespace FactFiles
