#include "common/Windows1252.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Windows1252, EveryByteSurvivesARoundTrip) {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = Windows1252::toUnicode(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_TRUE(Windows1252::canEncode(text));
    EXPECT_EQ(Windows1252::fromUnicode(text), all);
}

TEST(Windows1252, MapsTheHighControlsToTheirCharacters) {
    EXPECT_EQ(Windows1252::toUnicode("\x80\x84\x9F\xE4"), u"€„Ÿä"_s);
    EXPECT_EQ(Windows1252::fromUnicode(u"€„Ÿä"_s), QByteArray("\x80\x84\x9F\xE4"));
}

TEST(Windows1252, MissingCharactersBecomeQuestionMarks) {
    EXPECT_FALSE(Windows1252::canEncode(u"Łódź"_s));
    EXPECT_EQ(Windows1252::fromUnicode(u"Łódź \U0001F600"_s), QByteArray("?\xF3"
                                                                         "d? ??"));
}

} // namespace
