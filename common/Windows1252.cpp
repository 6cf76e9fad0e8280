/*
 * Converts the data files' text between bytes and UTF-16, one byte for one code unit in both
 * directions, so positions and lengths agree on either side. Bytes 0x80 to 0x9F go through one
 * table of 32 characters; the other bytes stand for the character of the same value. Reading
 * indexes the table, writing searches it, and the writing functions differ in how they treat a
 * character without a byte: replace it, stop there, or only report it.
 */
#include "common/Windows1252.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Returns the byte for a character, or -1 when the code page has none.
int byteFor(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The position in the table gives the byte: U+2013 stands at index 22 and becomes 0x80 + 22 =
    // 0x96. U+0080 is not in the table and gives -1.
    for (int i = 0; i < int(kHighControls.size()); ++i) {
        if (kHighControls[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

namespace Windows1252 {

QString toUnicode(QByteArrayView bytes) {
    // Latin-1 is Windows-1252 but for 0x80-0x9F, and Qt converts it with SIMD; only those
    // 32 characters are looked up afterwards.
    QString text = QString::fromLatin1(bytes);
    const auto isHighControl = [](char b) {
        const auto u = static_cast<unsigned char>(b);
        return u >= 0x80 && u < 0xA0;
    };
    if (std::none_of(bytes.begin(), bytes.end(), isHighControl))
        return text;
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto u = static_cast<unsigned char>(bytes[i]);
        if (u >= 0x80 && u < 0xA0)
            out[i] = QChar(kHighControls[u - 0x80]);
    }
    return text;
}

QByteArray fromUnicode(QStringView text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    // A character beyond U+FFFF is two code units here and so becomes two '?'.
    for (QChar c : text) {
        const int b = byteFor(c.unicode());
        *out++ = static_cast<char>(b < 0 ? '?' : b);
    }
    return bytes;
}

bool encodeInto(QStringView text, char* out) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = static_cast<char>(u);
            continue;
        }
        const int b = byteFor(u);
        if (b < 0)
            return false;
        *out++ = static_cast<char>(b);
    }
    return true;
}

bool canEncode(QStringView text) {
    for (QChar c : text) {
        if (byteFor(c.unicode()) < 0)
            return false;
    }
    return true;
}

} // namespace Windows1252
