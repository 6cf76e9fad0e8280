#pragma once

#include "common/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The systemd user timer that runs `kalvenor --notify` once a day, switched through
// `systemctl --user`. Where a system install put the timer on the user manager's unit path, that
// one is enabled; otherwise (an install under ~/.local, a build folder) the two units are written
// into the user's own unit folder with the absolute path of the running program, and removed
// again when the reminder is switched off.
class DailyTimer {
  public:
    static inline const QString kUnit = QStringLiteral("kalvenor-erinnerung.timer");
    static inline const QString kService = QStringLiteral("kalvenor-erinnerung.service");

    // `unitFolder` is where user units go; `programFile` the program the service starts.
    DailyTimer(QString unitFolder, QString programFile,
               QString systemctl = QStringLiteral("systemctl"));

    // $XDG_CONFIG_HOME/systemd/user/, or ~/.config/systemd/user/.
    static QString standardUnitFolder();
    static QByteArray serviceText(const QString& programFile);
    static QByteArray timerText();

    struct State {
        bool available = false; // the user's service manager runs
        bool enabled = false;
        QString reason; // why it is not available, in German
    };
    State state() const;
    FileResult setEnabled(bool on) const;

  private:
    struct Outcome {
        bool started = false;
        int exitCode = -1;
        QString out;
        QString err;
    };
    Outcome systemctl(const QStringList& arguments) const;
    // The timer the manager knows lies outside the user's unit folder: a system install.
    bool packagedTimerKnown() const;
    FileResult writeUserUnits() const;
    bool removeUserUnits() const;
    FileResult failure(bool on, const Outcome& outcome) const;

    QString m_unitFolder;
    QString m_programFile;
    QString m_systemctl;
};
