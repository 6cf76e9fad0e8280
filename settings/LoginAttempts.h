#pragma once

#include <QString>

// The start-up password check: three wrong entries are forgiven with a warning, the fourth ends
// the program. The entry is trimmed; letter case counts.
class LoginAttempts {
  public:
    explicit LoginAttempts(QString password = {}) : PassW(std::move(password)) {}

    enum class Result { Accepted, Wrong, TooMany };
    Result check(const QString& entry);
    // After a wrong entry: the attempts that were left before it (3, 2, 1).
    int attemptsLeft() const { return m_lastLeft; }
    void reset() { FailCount = 0; }

    QString PassW;
    int FailCount = 0;
    bool LoginOk = false;

  private:
    int m_lastLeft = 0;
};
