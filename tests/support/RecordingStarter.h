#pragma once

#include "common/ProgramStarter.h"

#include <QList>

// Keeps the programs the code would have started instead of starting them.
class RecordingStarter final : public ProgramStarter {
  public:
    struct Started {
        QString program;
        QStringList arguments;
        bool operator==(const Started&) const = default;
    };
    QList<Started> started;

    bool startProgram(const QString& program, const QStringList& arguments) override {
        started.append({program, arguments});
        return true;
    }
};
