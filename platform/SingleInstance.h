#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// Keeps the program to one running instance per user and data folder. The first instance
// holds a lock file and listens on a local socket that only this user can reach; a later one
// asks it to bring its window to the front and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    enum class Message : quint8 { Activate = 1, ShowDue = 2 };

    // The lock file and the socket lie in `folder`, which only this user can write to.
    SingleInstance(QString key, const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // A key for the current user and data folder.
    static QString defaultKey();
    // Where the guard lives: XDG_RUNTIME_DIR when it is set, a folder, owned by this user and
    // mode 0700; otherwise the data folder. Never the shared temporary folder, where another
    // user could take the names first.
    static QString guardFolder(const QString& dataDir);

    // True when this process is the first; it then listens for later ones.
    bool claim();
    // Asks the running instance to come to the front (and show the due contracts); false when
    // none answered in time.
    bool activateRunning(Message message = Message::Activate);
    // Gives up the guard, so that a restarted program can claim it at once.
    void release();

  signals:
    void activationRequested();
    void showDueRequested();

  private:
    void readMessage();

    QString m_key;
    QString m_socketName;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
