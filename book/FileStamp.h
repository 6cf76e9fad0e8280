#pragma once

#include <QByteArrayView>
#include <QString>

// What a file was when the program last read or wrote it: where it lies on the disk, its size
// and modification time, and a hash of its bytes. Another program that replaced, rewrote,
// truncated or deleted the file leaves a different stamp.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 hash = 0;

    // The metadata of the file at `path` now, without its hash; `exists` is false when there is
    // no file (or it cannot be looked at).
    static FileStamp metadataOf(const QString& path);
    // The same file, unchanged as far as the file system tells without reading it.
    bool sameMetadata(const FileStamp& other) const;
    // A hash of a file's bytes: fast enough to take on every save of a large file.
    static quint64 hashOf(QByteArrayView bytes);
};
