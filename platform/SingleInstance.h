#pragma once

#include "common/DataFolderLock.h"

#include <QObject>
#include <QString>

#include <memory>

class Dialogs;
class QSocketNotifier;

// Keeps the program to one running window per data folder. The first instance holds the data
// folder's lock and listens on a local socket that only this user can reach; a later one asks
// it to bring its window to the front and then ends. The socket is a plain Unix socket watched by
// the event loop: Qt Network, with the nine libraries it loads, is not needed for one byte.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    enum class Message : quint8 { Activate = 1, ShowDue = 2 };
    enum class Claim {
        First,         // this process owns the data and listens for later starts
        RunningWindow, // another window owns the data: hand over to it
        RunningImport, // a command-line import is writing the data right now
    };

    // The socket lies in `socketFolder` (only this user can write there); the lock is taken on
    // the data folder itself.
    SingleInstance(const QString& dataDir, const QString& socketFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket folder the program uses: see DataFolderLock::handOverFolder().
    static QString defaultSocketFolder();
    // The path (or abstract name) of the hand-over socket for a data folder.
    static QString socketName(const QString& dataDir, const QString& socketFolder);

    Claim claim();
    // Claims the data for this window. When another process owns it, a running window is asked to
    // come to the front (with `message`), a running import is named in a box; false then.
    bool claimOrHandOver(Dialogs& dialogs, Message message);
    // Asks the running instance to come to the front (and show the due contracts); false when
    // none answered in time.
    bool activateRunning(Message message = Message::Activate);
    // Gives up the guard, so that a restarted program can claim it at once.
    void release();

  signals:
    void activationRequested();
    void showDueRequested();

  private:
    void acceptConnections();
    void readMessages(int connection);
    void closeServer();

    DataFolderLock m_lock;
    QString m_socketName;
    int m_serverFd = -1;
    std::unique_ptr<QSocketNotifier> m_serverNotifier;
};
