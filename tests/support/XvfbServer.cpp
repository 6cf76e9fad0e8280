#include "support/XvfbServer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;

XvfbServer::~XvfbServer() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool XvfbServer::start() {
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty())
        return false;
    for (int n = 90; n < 200; ++n) {
        const QString lock = u"/tmp/.X%1-lock"_s.arg(n);
        const QString socket = u"/tmp/.X11-unix/X%1"_s.arg(n);
        if (QFileInfo::exists(lock) || QFileInfo::exists(socket))
            continue;
        m_process.start(xvfb, {u":%1"_s.arg(n), u"-screen"_s, u"0"_s, u"1024x768x24"_s,
                               u"-nolisten"_s, u"tcp"_s});
        if (!m_process.waitForStarted(5000))
            return false;
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            if (QFileInfo::exists(socket)) {
                m_display = ":" + QByteArray::number(n);
                return true;
            }
            QThread::msleep(50);
        }
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    return false;
}
