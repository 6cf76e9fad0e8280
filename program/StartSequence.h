#pragma once

#include "program/ProgramData.h"

#include <functional>

// What happens before the main window shows its first record: the data folder is made, the
// leftovers of killed saves go, the settings are read (a settings file that is there but cannot
// be read ends the start: it may hold the password), the password gate is passed, a Thunderbird
// found becomes the mail program, and the contracts are read. Needs no window: the gate and the
// error messages are handed in.
class StartSequence {
  public:
    // Asks for the start password; true when the right one was entered.
    using PassGate = std::function<bool(const QString& password)>;
    using ReportError = std::function<void(const FileResult& error)>;

    StartSequence(ProgramData& data, PassGate passGate, ReportError reportError);

    enum class Result { Continue, EndProgram, Failed };
    struct Outcome {
        Result result = Result::Continue;
        QString mailProgram;
        // The contract file was there and read: the first record can be shown.
        bool contractsRead = false;
    };
    Outcome run();

  private:
    void takeThunderbird(Outcome& outcome);

    ProgramData& m_data;
    PassGate m_passGate;
    ReportError m_reportError;
};
