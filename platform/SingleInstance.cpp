#include "platform/SingleInstance.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool isAbstract(const QString& name) {
    return !name.contains(u'/');
}

// The socket's address: a file's path, or a name in the abstract namespace (a leading NUL, no
// trailing one). The length to pass with it is set in `length`; 0 when the name does not fit.
sockaddr_un socketAddress(const QString& name, socklen_t* length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = isAbstract(name) ? name.toUtf8() : QFile::encodeName(name);
    const size_t offset = isAbstract(name) ? 1 : 0;
    const size_t room = sizeof(address.sun_path) - offset - (isAbstract(name) ? 0 : 1);
    if (size_t(bytes.size()) > room) {
        *length = 0;
        return address;
    }
    std::memcpy(address.sun_path + offset, bytes.constData(), size_t(bytes.size()));
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(bytes.size()) +
                        (isAbstract(name) ? 0 : 1));
    return address;
}

int localSocket(bool nonBlocking) {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
}

} // namespace

SingleInstance::SingleInstance(const QString& dataDir, const QString& socketFolder, QObject* parent)
    : QObject(parent), m_lock(dataDir), m_socketName(socketName(dataDir, socketFolder)) {}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::defaultSocketFolder() {
    return DataFolderLock::handOverFolder();
}

QString SingleInstance::socketName(const QString& dataDir, const QString& socketFolder) {
    // No private folder, or one too deep for a socket path: the socket goes to the abstract
    // namespace, which has no files (the lock, which decides who runs, stays on the folder).
    return DataFolderLock::socketName(dataDir, socketFolder);
}

SingleInstance::Claim SingleInstance::claim() {
    switch (m_lock.take(DataFolderLock::Role::Window)) {
    case DataFolderLock::Outcome::HeldByProgram:
        return Claim::RunningWindow;
    case DataFolderLock::Outcome::HeldByImport:
        return Claim::RunningImport;
    case DataFolderLock::Outcome::NoFolder:
        // The start sequence reports a missing data folder itself.
        return Claim::First;
    case DataFolderLock::Outcome::Taken:
        break;
    }
    socklen_t length = 0;
    const sockaddr_un address = socketAddress(m_socketName, &length);
    const int fd = localSocket(true);
    if (fd < 0 || length == 0) {
        if (fd >= 0)
            ::close(fd);
        return Claim::First; // we still hold the lock: run, only without being reachable
    }
    // We hold the lock: a socket file left there belongs to an instance that has ended.
    if (!isAbstract(m_socketName))
        ::unlink(QFile::encodeName(m_socketName).constData());
    // The socket file is the owner's only from its first moment on.
    const mode_t mask = ::umask(0177);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return Claim::First;
    }
    m_serverFd = fd;
    m_serverNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_serverNotifier.get(), &QSocketNotifier::activated, this,
            &SingleInstance::acceptConnections);
    return Claim::First;
}

bool SingleInstance::claimOrHandOver(Dialogs& dialogs, Message message) {
    switch (claim()) {
    case Claim::First:
        return true;
    case Claim::RunningWindow:
        activateRunning(message);
        return false;
    case Claim::RunningImport:
        dialogs.message(nullptr, u"Kalvenor"_s,
                        u"Kalvenor importiert gerade Verträge aus einer CSV-Datei. Starten Sie "
                        "das Programm noch einmal, wenn der Import beendet ist."_s,
                        MessageIcon::Information);
        return false;
    }
    return false;
}

bool SingleInstance::activateRunning(Message message) {
    socklen_t length = 0;
    const sockaddr_un address = socketAddress(m_socketName, &length);
    if (length == 0)
        return false;
    // The first instance may still be starting up: try for a few seconds.
    for (int attempt = 0; attempt < 30; ++attempt) {
        const int fd = localSocket(false);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
            const char byte = static_cast<char>(message);
            ssize_t written;
            do
                written = ::send(fd, &byte, 1, MSG_NOSIGNAL);
            while (written < 0 && errno == EINTR);
            ::close(fd);
            return written == 1;
        }
        ::close(fd);
        QThread::msleep(100);
    }
    return false;
}

void SingleInstance::release() {
    closeServer();
    m_lock.release();
}

void SingleInstance::closeServer() {
    if (m_serverFd < 0)
        return;
    m_serverNotifier.reset();
    ::close(m_serverFd);
    m_serverFd = -1;
    if (!isAbstract(m_socketName))
        ::unlink(QFile::encodeName(m_socketName).constData());
}

void SingleInstance::acceptConnections() {
    for (;;) {
        const int connection =
            ::accept4(m_serverFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0)
            return;
        auto* notifier = new QSocketNotifier(connection, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier, connection] {
            readMessages(connection);
            char probe;
            const ssize_t left = ::recv(connection, &probe, 1, MSG_PEEK);
            if (left == 0 ||
                (left < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                // The other start has said what it had to say and gone.
                notifier->setEnabled(false);
                notifier->deleteLater();
                ::close(connection);
            }
        });
        readMessages(connection); // what arrived with the connection
    }
}

void SingleInstance::readMessages(int connection) {
    char byte = 0;
    while (::recv(connection, &byte, 1, 0) == 1) {
        if (static_cast<Message>(byte) == Message::Activate) {
            emit activationRequested();
        } else if (static_cast<Message>(byte) == Message::ShowDue) {
            emit activationRequested();
            emit showDueRequested();
        }
    }
}
