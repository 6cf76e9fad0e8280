#include "common/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString writeError(const QString& path, const QString& reason) {
    return u"Die Datei \"%1\" konnte nicht geschrieben werden.\n%2"_s.arg(
        QDir::toNativeSeparators(path), reason);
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

} // namespace

FileResult writeFileSafely(const QString& path, const QByteArray& bytes, FileAccess access) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::failure(writeError(path, file.errorString()));
    if (access == FileAccess::OwnerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A full disk can make write() return a short count without an error; never commit that.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                        : u"Kein Speicherplatz."_s;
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

FileResult copyFileSafely(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return FileResult::failure(u"Die Datei \"%1\" konnte nicht gelesen werden.\n%2"_s.arg(
            QDir::toNativeSeparators(from), source.errorString()));
    }
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return FileResult::failure(writeError(to, target.errorString()));
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(chunk.data(), chunk.size());
        if (n == 0)
            break;
        if (n < 0 || target.write(chunk.constData(), n) != n) {
            const QString reason = n < 0 ? source.errorString()
                                   : target.error() != QFileDevice::NoError
                                       ? target.errorString()
                                       : u"Kein Speicherplatz."_s;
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

FileBytes readFileBytes(const QString& path) {
    FileBytes read;
    QFile file(path);
    read.exists = file.exists();
    if (!read.exists)
        return read;
    if (!file.open(QIODevice::ReadOnly)) {
        read.result =
            FileResult::failure(u"Die Datei \"%1\" konnte nicht gelesen werden.\n%2"_s.arg(
                QDir::toNativeSeparators(path), file.errorString()));
        return read;
    }
    read.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.result =
            FileResult::failure(u"Die Datei \"%1\" konnte nicht gelesen werden.\n%2"_s.arg(
                QDir::toNativeSeparators(path), file.errorString()));
        read.bytes.clear();
    }
    return read;
}
