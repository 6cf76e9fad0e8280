#include "support/XvfbServer.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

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
    // The server picks a free display itself and writes its number to standard output. Picking
    // one here by looking for lock files raced with tests started at the same moment: the
    // loser's server quit at once, while the test went on with the winner's display and lost
    // its windows when the other test stopped that server.
    m_process.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s,
                           u"-nolisten"_s, u"tcp"_s});
    if (!m_process.waitForStarted(5000))
        return false;
    QByteArray output;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && !output.contains('\n')) {
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        output += m_process.readAllStandardOutput();
    }
    const QByteArray number = output.trimmed();
    bool isNumber = false;
    number.toInt(&isNumber);
    if (!output.contains('\n') || !isNumber) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    m_display = ":" + number;
    return true;
}
