#pragma once

#include "common/ProgramStarter.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// What the program asks of the desktop: opening addresses, files and folders, starting
// programs, starting itself again and the clipboard. Tests record the requests instead.
class Desktop : public ProgramStarter {
  public:
    // Opens a web or mailto address, a file or a folder with the program the desktop has for it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a new process of this program; the caller then ends this one.
    virtual bool restartProgram() = 0;
    // Plain text; `secret` marks it as a password for clipboard managers, which then neither
    // keep nor show it (x-kde-passwordManagerHint = secret).
    virtual void setClipboardText(const QString& text, bool secret = false) = 0;
    virtual QString clipboardText() const = 0;
};
