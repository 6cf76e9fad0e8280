#include "support/NotificationServer.h"

#include "support/TempFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;

NotificationServer::~NotificationServer() {
    stop(m_dunst);
    stop(m_bus);
}

void NotificationServer::stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

bool NotificationServer::start(const QString& folder, bool withServer) {
    m_folder = folder;
    m_bus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(10000))
        return false;
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (m_address.isEmpty())
        return false;
    if (!withServer)
        return true;
    if (!m_x.start())
        return false;

    const QString menuScript = folder + u"/pick-first.sh"_s;
    writeWholeFile(menuScript, ("#!/bin/sh\ncat > '" + folder.toUtf8() + "/menu.txt'\nhead -n 1 '" +
                                folder.toUtf8() + "/menu.txt'\n"));
    QFile::setPermissions(menuScript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeWholeFile(folder + u"/dunstrc"_s, "[global]\ndmenu = " + menuScript.toUtf8() + "\n");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, QString::fromLatin1(m_x.display()));
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_address);
    env.remove(u"WAYLAND_DISPLAY"_s);
    m_dunst.setProcessEnvironment(env);
    m_dunst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_dunst.setStandardOutputFile(QProcess::nullDevice());
    m_dunst.start(u"dunst"_s, {u"-config"_s, folder + u"/dunstrc"_s});
    return m_dunst.waitForStarted(5000) && waitForServer();
}

bool NotificationServer::waitForServer() const {
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (dunstctl({u"is-paused"_s}).exitCode == 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

NotificationServer::Run NotificationServer::dunstctl(const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_address);
    process.setProcessEnvironment(env);
    process.start(u"dunstctl"_s, arguments);
    Run run;
    if (!process.waitForFinished(20000))
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    return run;
}

int NotificationServer::shownCount() const {
    const Run run = dunstctl({u"count"_s, u"displayed"_s});
    return run.exitCode == 0 ? run.out.trimmed().toInt() : -1;
}

QString NotificationServer::offeredMenu() const {
    return QString::fromUtf8(readWholeFile(m_folder + u"/menu.txt"_s));
}
