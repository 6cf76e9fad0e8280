#pragma once

#include "common/FileResult.h"

#include <QByteArray>
#include <QString>

// The XDG autostart entry that runs `kalvenor --notify` when the user logs in.
class LoginAutostart {
  public:
    // `folder` is the autostart folder; `programFile` the program the entry starts.
    LoginAutostart(QString folder, QString programFile);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart.
    static QString standardFolder();
    static QByteArray entryText(const QString& programFile);

    QString filePath() const;
    bool isOn() const;
    // Writes or removes the entry.
    FileResult setOn(bool on) const;

  private:
    QString m_folder;
    QString m_programFile;
};
