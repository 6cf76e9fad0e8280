#include "history/facts/FactLog.h"

#include "common/SafeWrite.h"
#include "history/facts/FactFiles.h"
#include "history/facts/FactLine.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using namespace FactFiles;

// What a path is, seen without following a link.
enum class Kind { Missing, Folder, Regular, Link, Other, Error };
Kind kindOf(const QString& path, int* error = nullptr) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if (error)
            *error = errno;
        return errno == ENOENT ? Kind::Missing : Kind::Error;
    }
    if (S_ISLNK(info.st_mode))
        return Kind::Link;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    return S_ISREG(info.st_mode) ? Kind::Regular : Kind::Other;
}

struct OwnScan {
    FileResult result;
    qint64 lastSeq = 0;
};

OwnScan scanOwnLog(int fd, qint64 size, const QString& path, const QByteArray& machine) {
    OwnScan own;
    FactLine::Decoder decoder;
    const Scanned scanned = scanLines(fd, 0, size, [&](qint64, QByteArrayView line, bool tooLong) {
        if (!tooLong)
            own.lastSeq = qMax(own.lastSeq, FactLine::seqOf(decoder.decode(line, machine)));
    });
    if (scanned.error != 0)
        own.result = FileResult::failure(readError(path, reason(scanned.error)));
    return own;
}

} // namespace

FactLog::FactLog(QString folder, QString stateFolder)
    : m_folder(QDir::cleanPath(std::move(folder))), m_machine(std::move(stateFolder)) {}

FactLog::~FactLog() {
    closeFile();
}

QString FactLog::path() const {
    return m_folder + u'/' + logFileName(m_machine.id());
}

void FactLog::closeFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Reads the log of the current id as it is, without making or changing anything.
FileResult FactLog::scan(int fd, const QString& shownPath, const Reader& known) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return FileResult::failure(readError(shownPath, reason(errno)));
    // The file a reader of the folder has just read: its numbers are known.
    if (known) {
        if (const std::optional<Known> read = known(m_machine.id());
            read && read->device == quint64(info.st_dev) && read->inode == quint64(info.st_ino) &&
            read->size == info.st_size) {
            m_nextSeq = qMax(m_nextSeq, read->lastSeq + 1);
            m_device = info.st_dev;
            m_inode = info.st_ino;
            return FileResult::success();
        }
    }
    const OwnScan own = scanOwnLog(fd, info.st_size, shownPath, m_machine.id());
    if (!own.result)
        return own.result;
    m_nextSeq = qMax(m_nextSeq, own.lastSeq + 1);
    m_device = info.st_dev;
    m_inode = info.st_ino;
    return FileResult::success();
}

FileResult FactLog::open(const Reader& known) {
    closeFile();
    m_opened = false;
    m_nextSeq = 1;
    if (const FileResult loaded = m_machine.load(); !loaded)
        return loaded;
    m_machineChanged = !m_machine.notice().isEmpty();

    switch (kindOf(m_folder)) {
    case Kind::Missing:
        m_opened = true;
        return FileResult::success();
    case Kind::Link:
        return FileResult::failure(symbolicLinkError(m_folder, true));
    case Kind::Folder:
        break;
    default:
        return FileResult::failure(notFolderError(m_folder));
    }
    for (int round = 0; round < 2; ++round) {
        const QString own = path();
        switch (kindOf(own)) {
        case Kind::Missing:
            m_opened = true;
            return FileResult::success();
        case Kind::Link:
            return FileResult::failure(symbolicLinkError(own, false));
        case Kind::Regular:
            break;
        default:
            return FileResult::failure(notRegularError(own));
        }
        const int fd = ::open(QFile::encodeName(own).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return FileResult::failure(
                readError(own, errno == ELOOP ? symbolicLinkError(own, false) : reason(errno)));
        const FileResult scanned = scan(fd, own, known);
        ::close(fd);
        if (!scanned)
            return scanned;
        // A number above the last one this machine wrote came from another machine that has
        // the same id: from now on this machine writes under a new one.
        if (round == 0 && m_nextSeq - 1 > m_machine.lastWritten(m_folder)) {
            const FileResult renewed = m_machine.renew(
                u"Der Verlauf \"%1\" enthält Einträge, die dieser Rechner nicht geschrieben hat – "
                "vermutlich wurde der Benutzerordner von einem anderen Rechner übernommen. "
                "Kalvenor gibt diesem Rechner eine neue Kennung; die bisherige Datei wird nur "
                "noch gelesen."_s.arg(QDir::toNativeSeparators(own)));
            if (!renewed)
                return renewed;
            m_machineChanged = true;
            m_nextSeq = 1;
            continue;
        }
        break;
    }
    m_opened = true;
    return FileResult::success();
}

FileResult FactLog::openForAppend() {
    const QString own = path();
    if (m_fd >= 0) {
        // Still the file at the path? A sync tool may have put another in its place.
        struct stat now {
        }, open{};
        if (::lstat(QFile::encodeName(own).constData(), &now) == 0 && ::fstat(m_fd, &open) == 0 &&
            now.st_dev == open.st_dev && now.st_ino == open.st_ino)
            return FileResult::success();
        closeFile();
    }

    switch (kindOf(m_folder)) {
    case Kind::Missing:
        if (const FileResult made = makeOwnerFolders(m_folder); !made)
            return made;
        if (kindOf(m_folder) != Kind::Folder)
            return FileResult::failure(notFolderError(m_folder));
        break;
    case Kind::Link:
        return FileResult::failure(symbolicLinkError(m_folder, true));
    case Kind::Folder:
        break;
    default:
        return FileResult::failure(notFolderError(m_folder));
    }
    switch (kindOf(own)) {
    case Kind::Link:
        return FileResult::failure(symbolicLinkError(own, false));
    case Kind::Missing:
    case Kind::Regular:
        break;
    default:
        return FileResult::failure(notRegularError(own));
    }

    // The folder and the file are both opened without following a link, so nothing put in
    // their place since the checks above is written through.
    const int folderFd = ::open(QFile::encodeName(m_folder).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) {
        const int error = errno;
        return FileResult::failure(error == ELOOP || error == ENOTDIR
                                       ? symbolicLinkError(m_folder, true)
                                       : writeError(own, reason(error)));
    }
    const int fd = ::openat(
        folderFd, QFile::encodeName(logFileName(m_machine.id())).constData(),
        O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    const int error = errno;
    ::close(folderFd);
    if (fd < 0)
        return FileResult::failure(error == ELOOP ? symbolicLinkError(own, false)
                                                  : writeError(own, reason(error)));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileResult::failure(notRegularError(own));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::fchmod(fd, 0600); // whatever the umask or an earlier copy left
    // What open() read may be another file by now: read this one for its numbers.
    if (info.st_dev != m_device || info.st_ino != m_inode) {
        if (const FileResult scanned = scan(fd, own); !scanned) {
            ::close(fd);
            return scanned;
        }
    }
    m_fd = fd;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    return FileResult::success();
}

FactLog::Appended FactLog::append(const QList<Fact>& facts) {
    Appended appended;
    if (!m_opened) {
        if (appended.result = open(); !appended.result)
            return appended;
    }
    for (const Fact& fact : facts) {
        if (const QString problem = fact.problem(); !problem.isEmpty()) {
            appended.result = FileResult::failure(writeError(path(), problem));
            return appended;
        }
    }
    if (facts.isEmpty())
        return appended;
    if (appended.result = openForAppend(); !appended.result)
        return appended;

    const QString own = path();
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        appended.result = FileResult::failure(writeError(own, reason(errno)));
        return appended;
    }
    const qint64 sizeBefore = info.st_size;
    QByteArray bytes;
    bytes.reserve(facts.size() * 128 + 1);
    // A line cut off by an earlier write is ended first; it then reads as unreadable.
    QByteArray last;
    if (sizeBefore > 0 && readAt(m_fd, sizeBefore - 1, 1, last) && last[0] != '\n')
        bytes.append('\n');
    const qint64 firstSeq = m_nextSeq;
    for (qsizetype i = 0; i < facts.size(); ++i) {
        Fact fact = facts[i];
        fact.machine = m_machine.id();
        fact.seq = firstSeq + i;
        FactLine::appendLine(bytes, fact);
        appended.ids.append(fact.globalId());
    }
    const qint64 lastSeq = firstSeq + facts.size() - 1;

    // The numbers are noted as written before the write: a machine killed in between finds
    // no number in its log that it did not note.
    if (const FileResult noted = m_machine.setLastWritten(m_folder, lastSeq); !noted) {
        appended.ids.clear();
        appended.result = noted;
        return appended;
    }

    qsizetype written = 0;
    int error = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(m_fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
    }
    if (error == 0 && ::fdatasync(m_fd) != 0)
        error = errno;
    if (error != 0) {
        // A cut batch comes off the log again, so the lines before it stay whole and no reader
        // takes half a batch. Its numbers are not used again: a reader may have seen them.
        if (written < bytes.size() && written > 0)
            static_cast<void>(::ftruncate(m_fd, sizeBefore));
        if (written > 0)
            m_nextSeq = lastSeq + 1;
        appended.ids.clear();
        appended.result = FileResult::failure(writeError(own, reason(error)));
        return appended;
    }
    m_nextSeq = lastSeq + 1;
    return appended;
}
