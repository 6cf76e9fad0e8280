#include "platform/SingleInstance.h"

#include "common/InstanceLock.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// sockaddr_un holds 108 bytes with the final NUL.
constexpr qsizetype kMaxSocketPath = 107;

} // namespace

SingleInstance::SingleInstance(QString key, const QString& folder, QObject* parent)
    : QObject(parent), m_key(std::move(key)), m_lock(InstanceLock::lockFile(folder, m_key)) {
    // A lock older than this is taken over only when its process is gone.
    m_lock.setStaleLockTime(0);
    m_socketName = QDir(folder).filePath(m_key);
    // A folder too deep for a socket path: the activation socket goes to the abstract
    // namespace, which has no files (the lock, which decides who runs, stays in the folder).
    if (QFile::encodeName(m_socketName).size() > kMaxSocketPath)
        m_socketName = m_key + u'-' + QString::number(::getuid());
}

QString SingleInstance::guardFolder(const QString& dataDir) {
    return InstanceLock::folder(dataDir);
}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::defaultKey() {
    return InstanceLock::key();
}

bool SingleInstance::claim() {
    if (!m_lock.tryLock(0)) {
        // Only a lock held by another instance stops the start; a folder that cannot hold the
        // lock does not (the start sequence reports a missing data folder itself).
        return m_lock.error() != QLockFile::LockFailedError;
    }
    const bool abstract = !m_socketName.contains(u'/');
    if (!abstract)
        QLocalServer::removeServer(m_socketName);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(abstract ? QLocalServer::AbstractNamespaceOption
                                        : QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketName))
        return true; // we still hold the lock: run, only without being reachable
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::readMessage);
    return true;
}

bool SingleInstance::activateRunning(Message message) {
    // The first instance may still be starting up: try for a few seconds.
    for (int attempt = 0; attempt < 30; ++attempt) {
        QLocalSocket socket;
        if (!m_socketName.contains(u'/'))
            socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(m_socketName);
        if (socket.waitForConnected(200)) {
            const char byte = static_cast<char>(message);
            socket.write(&byte, 1);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return sent;
        }
        QThread::msleep(100);
    }
    return false;
}

void SingleInstance::release() {
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
    m_lock.unlock();
}

void SingleInstance::readMessage() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto handle = [this, socket] {
            char byte = 0;
            while (socket->read(&byte, 1) == 1) {
                if (static_cast<Message>(byte) == Message::Activate) {
                    emit activationRequested();
                } else if (static_cast<Message>(byte) == Message::ShowDue) {
                    emit activationRequested();
                    emit showDueRequested();
                }
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        if (socket->bytesAvailable() > 0)
            handle();
    }
}
