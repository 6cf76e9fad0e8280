#pragma once

#include "common/FileResult.h"

#include <QByteArray>
#include <QString>

enum class FileAccess {
    Default,   // as the user's umask allows
    OwnerOnly, // mode 0600, for files that hold secrets
};

// Replaces the file at `path` with `bytes` as a whole: a temporary file in the same folder is
// written, checked and renamed over the old one, so a failed write leaves the old file intact.
FileResult writeFileSafely(const QString& path, const QByteArray& bytes,
                           FileAccess access = FileAccess::Default);

// Copies a file as a whole, in chunks, through a temporary file beside the target that is renamed
// over it at the end: the target is either the old file or the complete copy, never a part.
// The copy keeps the source's modification time.
FileResult copyFileSafely(const QString& from, const QString& to);

// Reads a whole file; `exists` tells a missing file apart from an unreadable one.
struct FileBytes {
    bool exists = false;
    FileResult result;
    QByteArray bytes;
};
FileBytes readFileBytes(const QString& path);
