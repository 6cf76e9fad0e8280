#pragma once

#include "platform/Desktop.h"

class QtDesktop final : public Desktop {
  public:
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void runProgram(const QString& program, const QStringList& arguments, QObject* receiver,
                    std::function<void(const ProgramExit&)> finished) override;
    bool restartProgram() override;
    void setClipboardText(const QString& text, bool secret = false) override;
    QString clipboardText() const override;
};
