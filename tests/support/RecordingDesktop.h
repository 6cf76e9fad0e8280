#pragma once

#include "platform/Desktop.h"

#include <QList>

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

    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool restartProgram() override;
    void setClipboardText(const QString& text, bool secret = false) override {
        clipboard = text;
        clipboardSecret = secret;
    }
    QString clipboardText() const override { return clipboard; }
};
