#include "settings/LoginAttempts.h"

#include "common/TextHelpers.h"

LoginAttempts::Result LoginAttempts::check(const QString& entry) {
    LoginOk = false;
    if (TrimText(entry) == PassW) {
        LoginOk = true;
        return Result::Accepted;
    }
    if (FailCount >= 3)
        return Result::TooMany;
    m_lastLeft = 3 - FailCount;
    ++FailCount;
    return Result::Wrong;
}
