#pragma once

#include "common/FileResult.h"

#include <QString>
#include <QStringList>

// The systemd user timer that runs `kalvenor --notify` once a day (kalvenor-erinnerung.timer,
// shipped with the program), switched through `systemctl --user`.
class DailyTimer {
  public:
    static inline const QString kUnit = QStringLiteral("kalvenor-erinnerung.timer");

    explicit DailyTimer(QString systemctl = QStringLiteral("systemctl"));

    struct State {
        bool available = false; // the user's service manager runs and knows the timer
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

    QString m_systemctl;
};
