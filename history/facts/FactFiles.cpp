#include "history/facts/FactFiles.h"

#include "history/facts/Fact.h"

#include <QCryptographicHash>
#include <QDir>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace FactFiles {

QByteArray machineOfFileName(QByteArrayView fileName) {
    if (fileName.size() != 36 || !fileName.endsWith(".log"))
        return {};
    const QByteArrayView machine = fileName.first(32);
    return Fact::isMachineId(machine) ? machine.toByteArray() : QByteArray();
}

QString logFileName(const QByteArray& machine) {
    return QString::fromLatin1(machine) + u".log"_s;
}

QString reason(int error) {
    switch (error) {
    case ENOSPC:
        return u"Kein Speicherplatz auf dem Datenträger."_s;
    case EDQUOT:
        return u"Das Speicherkontingent auf dem Datenträger ist erschöpft."_s;
    case EROFS:
        return u"Der Datenträger ist schreibgeschützt."_s;
    case EACCES:
    case EPERM:
        return u"Keine Berechtigung."_s;
    case EFBIG:
        return u"Die Datei hat die größte erlaubte Dateigröße erreicht."_s;
    case EIO:
        return u"Ein-/Ausgabefehler des Datenträgers."_s;
    case ENOENT:
        return u"Die Datei oder der Ordner existiert nicht."_s;
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString writeError(const QString& path, const QString& reason) {
    return u"Die Datei \"%1\" konnte nicht geschrieben werden.\n%2"_s.arg(
        QDir::toNativeSeparators(path), reason);
}

QString readError(const QString& path, const QString& reason) {
    return u"Die Datei \"%1\" konnte nicht gelesen werden.\n%2"_s.arg(
        QDir::toNativeSeparators(path), reason);
}

QString symbolicLinkError(const QString& path, bool folder) {
    return (folder ? u"Der Ordner \"%1\" ist eine symbolische Verknüpfung. Kalvenor liest und "
                     "schreibt den Verlauf nicht durch eine Verknüpfung."_s
                   : u"Die Datei \"%1\" ist eine symbolische Verknüpfung. Kalvenor liest und "
                     "schreibt den Verlauf nicht durch eine Verknüpfung."_s)
        .arg(QDir::toNativeSeparators(path));
}

QString notRegularError(const QString& path) {
    return u"Die Datei \"%1\" ist keine gewöhnliche Datei, sondern ein Ordner, eine Pipe oder ein "
           "Gerät."_s.arg(QDir::toNativeSeparators(path));
}

QString notFolderError(const QString& path) {
    return u"\"%1\" ist kein Ordner."_s.arg(QDir::toNativeSeparators(path));
}

Scanned scanLines(int fd, qint64 from, qint64 to,
                  const std::function<void(qint64 offset, QByteArrayView line, bool tooLong)>& line,
                  const std::function<void(qint64 read)>& progress) {
    constexpr qint64 kBlock = 4 << 20;
    Scanned scanned;
    scanned.end = from;
    if (to <= from)
        return scanned;
    const qint64 span = to - from;
    // An unfinished line is carried over to the start of the buffer, the next block read
    // after it.
    QByteArray buffer(qsizetype(qMin(kBlock, span) + qMin<qint64>(kMaxLineBytes, span)),
                      Qt::Uninitialized);
    qsizetype carried = 0;
    qint64 bufferOffset = from; // the file offset of the buffer's first byte
    qint64 lineStart = from;
    bool skipping = false; // inside a line already too long: its start was kept, not the rest
    QByteArray longStart;
    qint64 position = from;
    while (position < to) {
        const qsizetype want = qsizetype(qMin(kBlock, to - position));
        const ssize_t n = ::pread(fd, buffer.data() + carried, size_t(want), off_t(position));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            scanned.error = errno;
            return scanned;
        }
        if (n == 0)
            break; // the file ended before its size said: what is there counts
        position += n;
        const char* begin = buffer.constData();
        const char* end = begin + carried + n;
        const char* start = begin;
        const char* searchFrom = begin + carried;
        while (const auto* lf = static_cast<const char*>(
                   std::memchr(searchFrom, '\n', size_t(end - searchFrom)))) {
            if (skipping) {
                line(lineStart, longStart, true);
                skipping = false;
            } else {
                line(lineStart, QByteArrayView(start, lf - start), false);
            }
            lineStart = bufferOffset + (lf - begin) + 1;
            start = lf + 1;
            searchFrom = start;
            scanned.end = lineStart;
        }
        carried = skipping ? 0 : end - start;
        if (!skipping && carried > kMaxLineBytes) {
            longStart = QByteArray(start, kKeptOfLongLine);
            skipping = true;
            carried = 0;
        }
        if (carried > 0 && start != begin)
            std::memmove(buffer.data(), start, size_t(carried));
        bufferOffset = position - carried;
        if (progress)
            progress(position - from);
    }
    scanned.tooLong = skipping;
    return scanned;
}

quint64 hashOf(QByteArrayView bytes) {
    QCryptographicHash hash(QCryptographicHash::Blake2b_160);
    hash.addData(bytes);
    quint64 value = 0;
    std::memcpy(&value, hash.resultView().data(), sizeof value);
    return value;
}

bool readAt(int fd, qint64 offset, qsizetype size, QByteArray& out) {
    out.resize(size);
    qsizetype filled = 0;
    while (filled < size) {
        const ssize_t n =
            ::pread(fd, out.data() + filled, size_t(size - filled), off_t(offset + filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        filled += n;
    }
    return true;
}

} // namespace FactFiles
