#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

// ZIP archives as the backup writes and reads them. The archive module (backup/zip/) does the
// work with libzip; it is loaded the first time an archive is written or read.

// What a written archive tells its backup while it is written.
class ZipPackListener {
  public:
    virtual ~ZipPackListener() = default;
    // `bytes` more of an entry's file were read.
    virtual void read(qint64 bytes) = 0;
    // The file of the entry added with `index` was read whole.
    virtual void entryRead(int index) = 0;
    // Polled while the archive is written; true discards it.
    virtual bool cancelled() = 0;
};

// An archive built entry by entry (deflate level 6, UTF-8 names, each file's modification time).
// The files are read only when `close` writes the archive.
class ZipPacker {
  public:
    virtual ~ZipPacker() = default;
    // Creates the archive `path`; the reason (from libzip) when it cannot.
    virtual QString open(const QString& path) = 0;
    // Adds the file `path` as `name`; false when libzip refused it.
    virtual bool add(const QString& path, const QByteArray& name, int index) = 0;
    // Leaves the archive unwritten.
    virtual void discard() = 0;
    struct Closed {
        bool written = false;
        bool cancelled = false; // the listener asked for it
        QString reason;         // libzip's, when not written and not cancelled
    };
    virtual Closed close() = 0;

    static std::unique_ptr<ZipPacker> make(ZipPackListener& listener);
};

// An archive read entry by entry.
class ZipUnpacker {
  public:
    virtual ~ZipUnpacker() = default;
    virtual bool open(const QString& path) = 0;
    virtual qint64 count() const = 0;
    struct Entry {
        bool readable = false;
        QString name;
        qint64 mtime = 0; // seconds since the epoch, 0 when the archive has none
        bool symlink = false;
    };
    virtual Entry entry(qint64 index) const = 0;
    // Writes the entry's bytes into `out`: false when it could not be read whole or its checksum
    // did not match.
    virtual bool read(qint64 index, QIODevice& out) = 0;

    static std::unique_ptr<ZipUnpacker> make();
};

// The module's entries, by these names.
using MakeZipPacker = ZipPacker* (*)(ZipPackListener& listener);
using MakeZipUnpacker = ZipUnpacker* (*)();
inline constexpr char kMakeZipPacker[] = "kalvenorMakeZipPacker";
inline constexpr char kMakeZipUnpacker[] = "kalvenorMakeZipUnpacker";
