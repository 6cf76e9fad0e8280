#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

using namespace Qt::StringLiterals;

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), m_key(std::move(key)), m_lock(QDir::tempPath() + u'/' + m_key + u".lock"_s) {
    // A lock older than this is taken over only when its process is gone.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::defaultKey() {
    const QByteArray identity =
        QByteArray::number(::getuid()) + '|' +
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex();
    return u"kalvenor-"_s + QString::fromLatin1(hash.left(16));
}

bool SingleInstance::claim() {
    if (!m_lock.tryLock(0))
        return false;
    QLocalServer::removeServer(m_key);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_key))
        return true; // we still hold the lock: run, only without being reachable
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::readMessage);
    return true;
}

bool SingleInstance::activateRunning() {
    // The first instance may still be starting up: try for a few seconds.
    for (int attempt = 0; attempt < 30; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_key);
        if (socket.waitForConnected(200)) {
            const char message = static_cast<char>(Message::Activate);
            socket.write(&message, 1);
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
                if (static_cast<Message>(byte) == Message::Activate)
                    emit activationRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        if (socket->bytesAvailable() > 0)
            handle();
    }
}
