#pragma once

#include <QString>

// What a file was when the program last read or wrote it: where it lies on the disk, its size
// and its modification time. Another program that replaced, rewrote, truncated or deleted the
// file leaves a different stamp; whether its bytes changed too is told by comparing them.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    // The file at `path` now; `exists` is false when there is no file (or it cannot be looked
    // at).
    static FileStamp metadataOf(const QString& path);
    // The same file, unchanged as far as the file system tells without reading it.
    bool sameMetadata(const FileStamp& other) const;
};
