#pragma once

#include "common/ProgramStarter.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QObject;

// How a program the caller waited for ended.
struct ProgramExit {
    bool started = false; // false: it could not be started at all
    bool crashed = false; // ended by a signal: no exit code
    int code = 0;
    bool succeeded() const { return started && !crashed && code == 0; }
};

// What the program asks of the desktop: opening addresses, files and folders, starting
// programs, starting itself again and the clipboard. Tests record the requests instead.
class Desktop : public ProgramStarter {
  public:
    // Opens a web or mailto address, a file or a folder with the program the desktop has for it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program and tells `finished` how it ended, without blocking; nothing is told once
    // `receiver` is gone. A program still running when this one ends goes on running.
    virtual void runProgram(const QString& program, const QStringList& arguments, QObject* receiver,
                            std::function<void(const ProgramExit&)> finished) = 0;
    // Starts a new process of this program; the caller then ends this one.
    virtual bool restartProgram() = 0;
    // Plain text; `secret` marks it as a password for clipboard managers, which then neither
    // keep nor show it (x-kde-passwordManagerHint = secret).
    virtual void setClipboardText(const QString& text, bool secret = false) = 0;
    virtual QString clipboardText() const = 0;
};
