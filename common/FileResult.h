#pragma once

#include <QString>

// Outcome of reading or writing a data file. `error` holds a German text fit for a message box.
struct FileResult {
    bool ok = true;
    QString error;

    static FileResult success() { return {}; }
    static FileResult failure(QString message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};
