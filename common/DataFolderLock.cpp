#include "common/DataFolderLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool isPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 07777) == 0700;
}

// The user's home from the password database: the same for a cron job, `su` or a changed HOME.
QByteArray homeOfUser() {
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return QByteArray(entry->pw_dir);
    return qgetenv("HOME");
}

int openFolder(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void closeIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd); // drops the flock() taken on this descriptor
        fd = -1;
    }
}

} // namespace

DataFolderLock::DataFolderLock(QString dataDir) : m_dataDir(std::move(dataDir)) {}

DataFolderLock::~DataFolderLock() {
    release();
}

QString DataFolderLock::canonicalFolder(const QString& dataDir) {
    return QFileInfo(dataDir).canonicalFilePath();
}

QString DataFolderLock::handOverFolder() {
    const QByteArray runtime = "/run/user/" + QByteArray::number(::getuid());
    if (isPrivateFolder(runtime))
        return QFile::decodeName(runtime);
    const QByteArray home = homeOfUser();
    if (home.isEmpty())
        return {};
    const QByteArray cache = home + "/.cache";
    const QByteArray own = cache + "/kalvenor";
    ::mkdir(cache.constData(), 0700);
    ::mkdir(own.constData(), 0700);
    struct stat info {};
    if (::lstat(own.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid() && (info.st_mode & 07777) != 0700)
        ::chmod(own.constData(), 0700);
    return isPrivateFolder(own) ? QFile::decodeName(own) : QString();
}

QString DataFolderLock::handOverName(const QString& dataDir) {
    QString folder = canonicalFolder(dataDir);
    if (folder.isEmpty())
        folder = QDir::cleanPath(QDir(dataDir).absolutePath());
    const QByteArray identity = QByteArray::number(::getuid()) + '|' + QFile::encodeName(folder);
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex();
    return u"kalvenor-"_s + QString::fromLatin1(hash.left(16));
}

QString DataFolderLock::socketName(const QString& dataDir, const QString& socketFolder) {
    // sockaddr_un holds 108 bytes with the final NUL.
    constexpr qsizetype kMaxSocketPath = 107;
    const QString name = handOverName(dataDir);
    const QString path = QDir(socketFolder).filePath(name);
    if (socketFolder.isEmpty() || QFile::encodeName(path).size() > kMaxSocketPath)
        return name + u'-' + QString::number(::getuid());
    return path;
}

QString DataFolderLock::importMarkerPath() const {
    const QString folder = handOverFolder();
    return folder.isEmpty() ? QString()
                            : QDir(folder).filePath(handOverName(m_dataDir) + u".import"_s);
}

bool DataFolderLock::takeImportMarker() {
    const QString path = importMarkerPath();
    if (path.isEmpty())
        return true; // no private place for it: only the folder lock guards the import
    m_markerFd = ::open(QFile::encodeName(path).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_markerFd < 0)
        return true;
    if (::flock(m_markerFd, LOCK_EX | LOCK_NB) != 0) {
        closeIfOpen(m_markerFd);
        return false;
    }
    return true;
}

bool DataFolderLock::importMarkerHeld() const {
    const QString path = importMarkerPath();
    if (path.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

DataFolderLock::Outcome DataFolderLock::take(Role role) {
    if (isHeld())
        return Outcome::Taken;
    const QString folder = canonicalFolder(m_dataDir);
    if (folder.isEmpty())
        return Outcome::NoFolder;
    // An import marks itself before it takes the folder, so that a window that finds the folder
    // locked can always tell whose lock it is.
    if (role == Role::Import && !takeImportMarker())
        return Outcome::HeldByImport;
    m_folderFd = openFolder(folder);
    if (m_folderFd < 0) {
        closeIfOpen(m_markerFd);
        return Outcome::NoFolder;
    }
    if (::flock(m_folderFd, LOCK_EX | LOCK_NB) == 0)
        return Outcome::Taken;
    closeIfOpen(m_folderFd);
    if (role == Role::Import) {
        closeIfOpen(m_markerFd);
        return Outcome::HeldByProgram;
    }
    return importMarkerHeld() ? Outcome::HeldByImport : Outcome::HeldByProgram;
}

void DataFolderLock::release() {
    closeIfOpen(m_folderFd);
    closeIfOpen(m_markerFd);
}
