#include "reminders/DailyTimer.h"

#include <QProcess>

using namespace Qt::StringLiterals;

DailyTimer::DailyTimer(QString systemctl) : m_systemctl(std::move(systemctl)) {}

DailyTimer::Outcome DailyTimer::systemctl(const QStringList& arguments) const {
    QProcess process;
    process.start(m_systemctl, QStringList{u"--user"_s} + arguments);
    Outcome outcome;
    if (!process.waitForStarted(5000))
        return outcome;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(1000);
        return outcome;
    }
    outcome.started = true;
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    outcome.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return outcome;
}

DailyTimer::State DailyTimer::state() const {
    State state;
    const Outcome manager = systemctl({u"is-system-running"_s});
    if (!manager.started) {
        state.reason = u"systemctl ist hier nicht verfügbar."_s;
        return state;
    }
    if (manager.out.isEmpty() || manager.out == u"offline"_s) {
        state.reason =
            u"Der systemd-Benutzerdienst läuft in dieser Sitzung nicht "
            "(systemctl --user: %1)."_s.arg(manager.out.isEmpty() ? manager.err : manager.out);
        return state;
    }
    const Outcome enabled = systemctl({u"is-enabled"_s, kUnit});
    if (enabled.out.isEmpty()) {
        state.reason = u"Die Einheit %1 ist nicht installiert."_s.arg(kUnit);
        return state;
    }
    state.available = true;
    state.enabled = enabled.out == u"enabled"_s;
    return state;
}

FileResult DailyTimer::setEnabled(bool on) const {
    const Outcome outcome = systemctl({on ? u"enable"_s : u"disable"_s, u"--now"_s, kUnit});
    if (outcome.started && outcome.exitCode == 0)
        return FileResult::success();
    return FileResult::failure(u"Die tägliche Erinnerung konnte nicht %1 werden: %2"_s.arg(
        on ? u"eingeschaltet"_s : u"ausgeschaltet"_s,
        outcome.err.isEmpty() ? u"systemctl ist hier nicht verfügbar."_s : outcome.err));
}
