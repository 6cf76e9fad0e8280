#include "platform/SingleInstance.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

bool isAbstract(const QString& name) {
    return !name.contains(u'/');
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
    const bool abstract = isAbstract(m_socketName);
    if (!abstract)
        QLocalServer::removeServer(m_socketName);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(abstract ? QLocalServer::AbstractNamespaceOption
                                        : QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketName))
        return Claim::First; // we still hold the lock: run, only without being reachable
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::readMessage);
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
    // The first instance may still be starting up: try for a few seconds.
    for (int attempt = 0; attempt < 30; ++attempt) {
        QLocalSocket socket;
        if (isAbstract(m_socketName))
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
    m_lock.release();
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
