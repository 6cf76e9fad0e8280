#pragma once

#include "common/FileResult.h"

#include <QByteArray>
#include <QString>

enum class FileAccess {
    OwnerOnly,  // mode 0600: everything in the data folder, the config folder and a backup
    UserChoice, // as the user's umask allows: a file exported to a place the user chose
};

// Replaces the file at `path` with `bytes` as a whole: a temporary file in the same folder is
// written, checked and renamed over the old one, so a failed write leaves the old file intact.
// The mode is set on the temporary file before its first byte.
FileResult writeFileSafely(const QString& path, const QByteArray& bytes,
                           FileAccess access = FileAccess::OwnerOnly);

// Copies a regular file as a whole, in chunks, through a temporary file beside the target that is
// renamed over it at the end: the target is either the old file or the complete copy, never a
// part. The copy keeps the source's modification time.
FileResult copyFileSafely(const QString& from, const QString& to,
                          FileAccess access = FileAccess::OwnerOnly);

// Creates a folder and its missing parents; every folder made here is owner-only (0700).
FileResult makeOwnerFolders(const QString& path);

// Gives an existing file mode 0600, or creates it empty with that mode, so that a writer that
// opens it afterwards (the PDF printer) never leaves it readable by others.
FileResult prepareOwnerFile(const QString& path);

// Reads a whole file; `exists` tells a missing file apart from an unreadable one. Only regular
// files are read (a symbolic link to one counts): a FIFO, a device or a folder is refused with a
// message naming it, without blocking and without changing it.
// With `maxBytes`, a larger file is refused (`tooLarge`) before anything is read.
struct FileBytes {
    bool exists = false;
    bool tooLarge = false;
    FileResult result;
    QByteArray bytes;
};
FileBytes readFileBytes(const QString& path, qint64 maxBytes = -1);

// A file left behind by a save or a backup that was killed before it finished: the temporary
// copy of one of the program's files ("kalvenor.csv.Ab3xY9") or a hidden archive or restore
// file of its own. Such a file is never listed, backed up or shown.
bool isSaveLeftover(const QString& fileName);
// Removes the leftovers lying directly in `folder`; returns how many went.
int removeSaveLeftovers(const QString& folder);
