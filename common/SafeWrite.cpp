#include "common/SafeWrite.h"

#include "common/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// What a short write without an error means.
const QString kDiskFull = u"Kein Speicherplatz."_s;
} // namespace

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString writeError(const QString& path, const QString& reason) {
    return u"Die Datei \"%1\" konnte nicht geschrieben werden.\n%2"_s.arg(shown(path), reason);
}

QString readError(const QString& path, const QString& reason) {
    return u"Die Datei \"%1\" konnte nicht gelesen werden.\n%2"_s.arg(shown(path), reason);
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// After the rename the folder entry must reach the disk too, or a crash may bring back the old
// file.
void syncFolder(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void setAccess(QFileDevice& file, FileAccess access) {
    if (access == FileAccess::OwnerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Opens a regular file for reading. O_NONBLOCK keeps a FIFO from blocking the open; it is
// switched off again once the file is known to be regular. Returns -1 with `result` set.
int openRegularFile(const QString& path, FileResult* result, bool* exists, off_t* size) {
    const QByteArray name = QFile::encodeName(path);
    *exists = true;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            *exists = false;
            return -1;
        }
        *result = FileResult::failure(readError(path, systemError(error)));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *result = FileResult::failure(readError(
            path,
            u"Sie ist keine gewöhnliche Datei, sondern ein Ordner, eine Pipe oder ein Gerät."_s));
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *size = info.st_size;
    return fd;
}

} // namespace

FileResult writeFileSafely(const QString& path, const QByteArray& bytes, FileAccess access) {
    QSaveFile file(path);
    // Unbuffered: a buffered write reports every byte as written, and when the flush at commit()
    // then stops short (file size limit, full disk), Qt 6.4 commits the cut file as a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileResult::failure(writeError(path, file.errorString()));
    setAccess(file, access);

    // A full disk can make write() return a short count without an error; never commit that.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason =
                file.error() != QFileDevice::NoError ? file.errorString() : kDiskFull;
            file.cancelWriting();
            file.commit();
            return FileResult::failure(writeError(path, reason));
        }
        written += n;
    }
    if (!file.commit())
        return FileResult::failure(writeError(path, file.errorString()));
    syncFolder(path);
    return FileResult::success();
}

FileResult copyFileSafely(const QString& from, const QString& to, FileAccess access) {
    FileResult opened;
    bool exists = false;
    off_t size = 0;
    const int fd = openRegularFile(from, &opened, &exists, &size);
    if (fd < 0)
        return exists ? opened : FileResult::failure(readError(from, systemError(ENOENT)));
    QFile source;
    source.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) // as in writeFileSafely
        return FileResult::failure(writeError(to, target.errorString()));
    setAccess(target, access);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(chunk.data(), chunk.size());
        if (n == 0)
            break;
        if (n < 0 || target.write(chunk.constData(), n) != n) {
            const QString reason = n < 0                                    ? source.errorString()
                                   : target.error() != QFileDevice::NoError ? target.errorString()
                                                                            : kDiskFull;
            target.cancelWriting();
            target.commit();
            return FileResult::failure(writeError(to, reason));
        }
    }
    if (!target.commit())
        return FileResult::failure(writeError(to, target.errorString()));
    QFile copied(to);
    if (copied.open(QIODevice::ReadWrite))
        copied.setFileTime(source.fileTime(QFileDevice::FileModificationTime),
                           QFileDevice::FileModificationTime);
    syncFolder(to);
    return FileResult::success();
}

FileResult makeOwnerFolders(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return FileResult::success();
    const QString parent = QFileInfo(clean).path();
    if (parent != clean) {
        if (const FileResult made = makeOwnerFolders(parent); !made)
            return made;
    }
    const QByteArray name = QFile::encodeName(clean);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        return FileResult::failure(u"Der Ordner \"%1\" konnte nicht angelegt werden.\n%2"_s.arg(
            shown(clean), systemError(errno)));
    }
    ::chmod(name.constData(), 0700); // whatever the umask took away or left
    return FileResult::success();
}

FileResult prepareOwnerFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return FileResult::failure(writeError(path, systemError(error)));
    }
    ::close(fd);
    return FileResult::success();
}

FileBytes readFileBytes(const QString& path, qint64 maxBytes) {
    FileBytes read;
    off_t size = 0;
    const int fd = openRegularFile(path, &read.result, &read.exists, &size);
    if (fd < 0)
        return read;
    if (maxBytes >= 0 && qint64(size) > maxBytes) {
        ::close(fd);
        read.tooLarge = true;
        read.result = FileResult::failure(readError(
            path, u"Sie ist mit %1 Byte größer, als eine solche Datei sein kann (höchstens %2 "
                  "Byte)."_s.arg(GermanCount(size), GermanCount(maxBytes))));
        return read;
    }
    // One buffer of the file's size; a file that grew meanwhile is read on in chunks.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype filled = 0;
    char more[1 << 16];
    for (;;) {
        const bool inBuffer = filled < bytes.size();
        const ssize_t n = inBuffer
                              ? ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled))
                              : ::read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.result = FileResult::failure(readError(path, systemError(errno)));
            ::close(fd);
            return read;
        }
        if (n == 0)
            break;
        if (maxBytes >= 0 && filled + n > maxBytes) { // it grew past the bound meanwhile
            ::close(fd);
            read.tooLarge = true;
            read.result = FileResult::failure(readError(
                path, u"Sie ist größer, als eine solche Datei sein kann (höchstens %1 Byte)."_s.arg(
                          GermanCount(maxBytes))));
            return read;
        }
        if (inBuffer) {
            filled += n;
        } else {
            bytes.truncate(filled);
            bytes.append(more, n);
            filled = bytes.size();
        }
    }
    ::close(fd);
    bytes.truncate(filled);
    read.bytes = std::move(bytes);
    return read;
}

bool isSaveLeftover(const QString& fileName) {
    static const QRegularExpression temporaryCopy(
        u"^[^/]+\\.(csv|dat|pdf|ini|zip|ics)\\.[A-Za-z0-9]{6}$"_s);
    return fileName.startsWith(u".kalvenor-"_s) || temporaryCopy.match(fileName).hasMatch();
}

int removeSaveLeftovers(const QString& folder) {
    int removed = 0;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        if (!file.isSymLink() && isSaveLeftover(file.fileName()) &&
            QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}
