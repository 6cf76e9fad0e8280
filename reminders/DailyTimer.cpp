#include "reminders/DailyTimer.h"

#include "common/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
// Where the user's service manager cannot be reached.
const QString kNoSystemctl = u"systemctl ist hier nicht verfügbar."_s;
} // namespace

namespace {

// One word of a systemd command line: in double quotes, '"' and '\' escaped with a backslash,
// '%' doubled (specifiers); in an argument '$' is doubled too (variables), in the program's path
// it stays single (the path takes no variables).
QString systemdWord(const QString& word, bool program) {
    QString quoted;
    for (const QChar c : word) {
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%' || (c == u'$' && !program))
            quoted += c;
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

// systemd refuses a program path holding quotes or backslashes: such a program is started
// through env, which gets the path as an argument.
QString systemdCommand(const QString& programFile) {
    if (programFile.contains(u'"') || programFile.contains(u'\\'))
        return u"/usr/bin/env "_s + systemdWord(programFile, false);
    return systemdWord(programFile, true);
}

QString canonicalFolder(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

DailyTimer::DailyTimer(QString unitFolder, QString programFile, QString systemctl)
    : m_unitFolder(std::move(unitFolder)), m_programFile(std::move(programFile)),
      m_systemctl(std::move(systemctl)) {
    if (!m_unitFolder.endsWith(u'/'))
        m_unitFolder += u'/';
}

QString DailyTimer::standardUnitFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/systemd/user/"_s;
}

QByteArray DailyTimer::serviceText(const QString& programFile) {
    return (u"[Unit]\n"
            "Description=Kalvenor: Erinnerung an fällige Kündigungstermine\n"
            "After=graphical-session.target\n"
            "\n"
            "[Service]\n"
            "Type=exec\n"
            "ExecStart="_s +
            systemdCommand(programFile) +
            u" --notify\n"
            "# \"Anzeigen\" in the notification starts the program; it must outlive this "
            "service's run.\n"
            "KillMode=process\n"_s)
        .toUtf8();
}

QByteArray DailyTimer::timerText() {
    return u"[Unit]\n"
           "Description=Kalvenor: tägliche Erinnerung an fällige Kündigungstermine\n"
           "\n"
           "[Timer]\n"
           "OnCalendar=*-*-* 09:00:00\n"
           "# A day the computer was off is caught up at the next start.\n"
           "Persistent=true\n"
           "\n"
           "[Install]\n"
           "WantedBy=timers.target\n"_s.toUtf8();
}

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
        state.reason = kNoSystemctl;
        return state;
    }
    if (manager.out.isEmpty() || manager.out == u"offline"_s) {
        state.reason =
            u"Der systemd-Benutzerdienst läuft in dieser Sitzung nicht "
            "(systemctl --user: %1)."_s.arg(manager.out.isEmpty() ? manager.err : manager.out);
        return state;
    }
    state.available = true;
    state.enabled = systemctl({u"is-enabled"_s, kUnit}).out == u"enabled"_s;
    return state;
}

bool DailyTimer::packagedTimerKnown() const {
    const Outcome shown = systemctl({u"show"_s, u"--property=FragmentPath"_s, u"--value"_s, kUnit});
    if (!shown.started || shown.exitCode != 0 || shown.out.isEmpty())
        return false;
    return canonicalFolder(QFileInfo(shown.out).absolutePath()) != canonicalFolder(m_unitFolder);
}

FileResult DailyTimer::writeUserUnits() const {
    if (const FileResult folder = makeOwnerFolders(m_unitFolder); !folder)
        return folder;
    if (const FileResult service = writeFileSafely(
            m_unitFolder + kService, serviceText(m_programFile), FileAccess::UserChoice);
        !service)
        return service;
    return writeFileSafely(m_unitFolder + kUnit, timerText(), FileAccess::UserChoice);
}

bool DailyTimer::removeUserUnits() const {
    bool removed = false;
    for (const QString& unit : {kUnit, kService}) {
        if (QFileInfo::exists(m_unitFolder + unit))
            removed = QFile::remove(m_unitFolder + unit) || removed;
    }
    return removed;
}

FileResult DailyTimer::failure(bool on, const Outcome& outcome) const {
    return FileResult::failure(u"Die tägliche Erinnerung konnte nicht %1 werden: %2"_s.arg(
        on ? u"eingeschaltet"_s : u"ausgeschaltet"_s,
        outcome.err.isEmpty() ? kNoSystemctl : outcome.err));
}

FileResult DailyTimer::setEnabled(bool on) const {
    if (on) {
        // Units of a system install are used as they are: a user unit would shadow them.
        if (!packagedTimerKnown()) {
            if (const FileResult written = writeUserUnits(); !written)
                return written;
            if (const Outcome reload = systemctl({u"daemon-reload"_s});
                !reload.started || reload.exitCode != 0)
                return failure(on, reload);
        }
        const Outcome enable = systemctl({u"enable"_s, u"--now"_s, kUnit});
        return enable.started && enable.exitCode == 0 ? FileResult::success() : failure(on, enable);
    }
    const Outcome disable = systemctl({u"disable"_s, u"--now"_s, kUnit});
    if (!disable.started || disable.exitCode != 0)
        return failure(on, disable);
    if (removeUserUnits())
        systemctl({u"daemon-reload"_s});
    return FileResult::success();
}
