#include "settings/Cipher.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kKey("kRamfolpesu");

TEST(Cipher, AddsKeyBytesAndWrapsAround) {
    QByteArray data("\xFF\x00\x10", 3);
    Encode(QByteArray("\x01\x01\xF0", 3), data);
    EXPECT_EQ(data, QByteArray("\x00\x01\x00", 3));
    Decode(QByteArray("\x01\x01\xF0", 3), data);
    EXPECT_EQ(data, QByteArray("\xFF\x00\x10", 3));
}

TEST(Cipher, RepeatsTheKeyAndRestartsWithEveryBuffer) {
    QByteArray data(13, '\0');
    Encode(QByteArray("ab"), data);
    EXPECT_EQ(data, QByteArray("abababababab") + 'a');
    QByteArray again(1, '\0');
    Encode(QByteArray("ab"), again);
    EXPECT_EQ(again, QByteArray("a"));
}

TEST(Cipher, LineBreaksAreEncipheredLikeEveryOtherByte) {
    EXPECT_EQ(EncodeString(kKey, "\r\n"), QByteArray("\x78\x5C"));
}

TEST(Cipher, EveryByteValueRoundTrips) {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    for (const QByteArray& key : {kKey, QByteArray("\xFF"), QByteArray(300, '\x80')}) {
        QByteArray data = all + all;
        Encode(key, data);
        EXPECT_NE(data, all + all);
        EXPECT_EQ(data.size(), 512);
        Decode(key, data);
        EXPECT_EQ(data, all + all);
    }
}

TEST(Cipher, EmptyKeyLeavesDataAndStringsLeaveTheirArgument) {
    QByteArray data("plain");
    Encode(QByteArray(), data);
    EXPECT_EQ(data, QByteArray("plain"));

    const QByteArray text("Host");
    const QByteArray enciphered = EncodeString(kKey, text);
    EXPECT_EQ(text, QByteArray("Host"));
    EXPECT_EQ(enciphered.size(), text.size());
    EXPECT_EQ(DecodeString(kKey, enciphered), text);
}

} // namespace
