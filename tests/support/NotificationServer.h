#pragma once

#include "support/XvfbServer.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A private session bus, and on it a real notification server: dunst on a private X server. Its
// context menu is a script that records the entries offered and picks the first, as a user
// would pick "Anzeigen".
class NotificationServer {
  public:
    ~NotificationServer();

    // Starts the bus and, with `withServer`, dunst; `folder` takes its configuration and records.
    bool start(const QString& folder, bool withServer = true);
    QString busAddress() const { return m_address; }

    struct Run {
        int exitCode = -1;
        QByteArray out;
    };
    Run dunstctl(const QStringList& arguments) const;
    // How many notifications are shown now.
    int shownCount() const;
    // The entries of the context menu dunst offered last.
    QString offeredMenu() const;

  private:
    bool waitForServer() const;
    static void stop(QProcess& process);

    QString m_folder;
    QString m_address;
    XvfbServer m_x;
    QProcess m_bus;
    QProcess m_dunst;
};
