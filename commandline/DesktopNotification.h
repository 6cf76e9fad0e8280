#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QEventLoop;

// One notification shown by the desktop's notification server (org.freedesktop.Notifications on
// the session bus), with a default action, and the wait for what the user does with it. Only
// signals from the server that owns the name count.
class DesktopNotification : public QObject {
    Q_OBJECT
  public:
    explicit DesktopNotification(QDBusConnection bus, QObject* parent = nullptr);

    struct Content {
        QString title;
        QString body; // may hold the server's markup
        QString actionLabel;
    };
    // Shows it; false, with the reason in error(), when no server could be reached.
    bool show(const Content& content);
    const QString& error() const { return m_error; }

    enum class Outcome { ActionInvoked, Closed, TimedOut };
    // Waits until the user invokes the action or closes the notification, or `limit` passed.
    Outcome waitForUser(std::chrono::milliseconds limit);
    // Takes the notification away (after the wait timed out: its action would go nowhere).
    void close();

  private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onClosed(uint id, uint reason);

  private:
    void finish(Outcome outcome);

    QDBusConnection m_bus;
    QString m_error;
    uint m_id = 0;
    bool m_shown = false;
    std::optional<Outcome> m_outcome;
    QEventLoop* m_loop = nullptr;
};
