#include "settings/LoginAttempts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Result = LoginAttempts::Result;

namespace {

TEST(LoginAttempts, ThreeWarningsThenTheEnd) {
    LoginAttempts login(u"Geheim"_s);
    for (int left : {3, 2, 1}) {
        EXPECT_EQ(login.check(u"geheim"_s), Result::Wrong); // letter case counts
        EXPECT_EQ(login.attemptsLeft(), left);
    }
    EXPECT_EQ(login.check(QString()), Result::TooMany);
    EXPECT_FALSE(login.LoginOk);
}

TEST(LoginAttempts, RightEntryIsTrimmedAndStillCountsAfterThreeWrongOnes) {
    LoginAttempts login(u"Geheim"_s);
    for (int i = 0; i < 3; ++i)
        login.check(u"falsch"_s);
    EXPECT_EQ(login.check(u"  Geheim\t"_s), Result::Accepted);
    EXPECT_TRUE(login.LoginOk);
}

} // namespace
