#include "commandline/DesktopNotification.h"

#include "common/AppPaths.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {
const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
const QString kDefaultAction = u"default"_s;
} // namespace

DesktopNotification::DesktopNotification(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {}

bool DesktopNotification::show(const Content& content) {
    if (!m_bus.isConnected()) {
        m_error =
            u"Keine Verbindung zum Sitzungsbus (D-Bus): %1"_s.arg(m_bus.lastError().message());
        return false;
    }
    // Connected before the call, so that no answer of the server can come too early.
    m_bus.connect(kService, kPath, kInterface, u"ActionInvoked"_s, this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, u"NotificationClosed"_s, this,
                  SLOT(onClosed(uint, uint)));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    const QVariantMap hints{{u"desktop-entry"_s, AppPaths::desktopId()},
                            {u"urgency"_s, QVariant::fromValue(uchar(1))}};
    call << u"Kalvenor"_s << uint(0) << AppPaths::desktopId() << content.title << content.body
         << QStringList{kDefaultAction, content.actionLabel} << hints
         << int(0); // stays until the user acts: a deadline must not slip by unseen
    const QDBusReply<uint> reply = m_bus.call(call, QDBus::Block, 25000);
    if (!reply.isValid()) {
        m_error = u"Die Benachrichtigung konnte nicht angezeigt werden: %1"_s.arg(
            reply.error().message());
        return false;
    }
    m_id = reply.value();
    m_shown = true;
    return true;
}

DesktopNotification::Outcome DesktopNotification::waitForUser(std::chrono::milliseconds limit) {
    if (!m_shown)
        return Outcome::Closed;
    if (!m_outcome) {
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(limit, &loop, [this] { finish(Outcome::TimedOut); });
        loop.exec();
        m_loop = nullptr;
    }
    return *m_outcome;
}

void DesktopNotification::close() {
    if (!m_shown)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, u"CloseNotification"_s);
    call << m_id;
    m_bus.call(call, QDBus::Block, 5000);
}

void DesktopNotification::onActionInvoked(uint id, const QString& actionKey) {
    if (m_shown && id == m_id && actionKey == kDefaultAction)
        finish(Outcome::ActionInvoked);
}

void DesktopNotification::onClosed(uint id, uint /*reason*/) {
    if (m_shown && id == m_id)
        finish(Outcome::Closed);
}

void DesktopNotification::finish(Outcome outcome) {
    if (m_outcome)
        return;
    m_outcome = outcome;
    if (m_loop)
        m_loop->quit();
}
