#pragma once

#include "platform/Desktop.h"

#include <QList>

#include <optional>

// Keeps what the program asked the desktop to do instead of doing it.
class RecordingDesktop final : public Desktop {
  public:
    struct Started {
        QString program;
        QStringList arguments;
    };

    QList<QUrl> opened;
    QList<Started> started;
    int restarts = 0;
    QString clipboard;
    bool clipboardSecret = false;
    bool succeed = true;
    // How a program waited for ends: at once with this code, or, when none, only when the test
    // calls finishRunning().
    std::optional<int> exitCode = 0;
    QList<std::function<void(const ProgramExit&)>> running;

    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void runProgram(const QString& program, const QStringList& arguments, QObject* receiver,
                    std::function<void(const ProgramExit&)> finished) override;
    // Ends the programs still running with `exit`.
    void finishRunning(const ProgramExit& exit);
    bool restartProgram() override;
    void setClipboardText(const QString& text, bool secret = false) override {
        clipboard = text;
        clipboardSecret = secret;
    }
    QString clipboardText() const override { return clipboard; }
};
