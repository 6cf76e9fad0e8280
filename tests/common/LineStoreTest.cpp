#include "common/LineStore.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An unchanged line goes back as the bytes it was read as, even where decoding could not
// represent them; a changed line is written in the file's form.
struct StoreCase {
    const char* name;
    QByteArray file;
    int changedLine; // -1: none
    const char16_t* changedText;
    QByteArray written;
    TextEncoding writtenAs;
};

class LineStoreCases : public ::testing::TestWithParam<StoreCase> {};

TEST_P(LineStoreCases, WritesUnchangedLinesAsTheirBytes) {
    const StoreCase& c = GetParam();
    LineStore store = LineStore::fromBytes(c.file);
    if (c.changedLine >= 0)
        store.setLine(c.changedLine, QString::fromUtf16(c.changedText));
    TextEncoding used = TextEncoding::Windows1252;
    EXPECT_EQ(store.encode(&used), c.written);
    EXPECT_EQ(used, c.writtenAs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineStoreCases,
    ::testing::Values(StoreCase{"Ansi", "M\xFCller;a\r\nB;b\r\n", 1, u"C;c",
                                "M\xFCller;a\r\nC;c\r\n", TextEncoding::Windows1252},
                      StoreCase{"LineEndsBecomeCrLf", "A\nB\rC", -1, u"", "A\r\nB\r\nC",
                                TextEncoding::Windows1252},
                      StoreCase{"BrokenUtf8StaysAsItWas",
                                "\xEF\xBB\xBF"
                                "a\xC3\r\n\xFF"
                                "b\r\n",
                                1, u"neu",
                                "\xEF\xBB\xBF"
                                "a\xC3\r\nneu\r\n",
                                TextEncoding::Utf8Bom},
                      StoreCase{"AnsiTurnsUtf8ForAnyLine", "M\xFCller\r\nB\r\n", 1, u"Łódź",
                                "\xEF\xBB\xBFM\xC3\xBCller\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n",
                                TextEncoding::Utf8Bom},
                      StoreCase{"Utf16",
                                QByteArray("\xFF\xFE"
                                           "A\0\r\0\n\0B\0",
                                           10),
                                1, u"C",
                                QByteArray("\xFF\xFE"
                                           "A\0\r\0\n\0C\0",
                                           10),
                                TextEncoding::Utf16LeBom}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST(LineStore, LinesAreDecodedOnDemandAndEditsKeepTheOthers) {
    LineStore store = LineStore::fromBytes("A;1\r\nB;2\r\nC;3\r\n");
    ASSERT_EQ(store.count(), 3);
    EXPECT_EQ(store.line(1), u"B;2"_s);
    store.removeAt(0);
    store.append(u"D;4"_s);
    store.setLine(0, u"B;9"_s);
    EXPECT_EQ(store.lines(), QStringList({u"B;9"_s, u"C;3"_s, u"D;4"_s}));
    EXPECT_EQ(store.encode(), QByteArray("B;9\r\nC;3\r\nD;4\r\n"));
    EXPECT_EQ(LineStore::fromLines({u"x"_s}).encode(), QByteArray("x\r\n"));
    EXPECT_EQ(LineStore::fromBytes("").encode(), QByteArray());
}

} // namespace

namespace {

// What a store is after its bytes were written: the same as reading those bytes back, in every
// encoding, after changed, appended and removed lines, and across the switch to UTF-8.
TEST(LineStoreEncoded, IsWhatReadingTheWrittenBytesGives) {
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray("a\0;\0\r\0\n\0b\0", 10);
    const struct {
        const char* what;
        QByteArray file;
        QString changed; // set as line 0
    } cases[] = {
        {"ansi", "M\xFCller;1\r\nB\r\nC", u"Meier"_s},
        {"ansi to utf-8", "M\xFCller;1\r\nB\r\n", u"Łódź"_s},
        {"utf-8", "\xEF\xBB\xBFM\xC3\xBCller\r\nB\r\n", u"Ærø"_s},
        {"utf-16", utf16, u"x"_s},
        {"empty", "", u"neu"_s},
    };
    for (const auto& c : cases) {
        LineStore store = LineStore::fromBytes(c.file);
        if (store.isEmpty())
            store.append(c.changed);
        else
            store.setLine(0, c.changed);
        store.append(u"angehängt"_s);
        if (store.count() > 2)
            store.removeAt(1);
        const LineStore encoded = store.encoded();
        const LineStore reread = LineStore::fromBytes(store.encode());
        EXPECT_EQ(encoded.bytes(), reread.bytes()) << c.what;
        EXPECT_EQ(encoded.encoding(), reread.encoding()) << c.what;
        EXPECT_EQ(encoded.lines(), reread.lines()) << c.what;
        ASSERT_EQ(encoded.count(), reread.count()) << c.what;
        for (qsizetype i = 0; i < encoded.count(); ++i)
            EXPECT_EQ(encoded.originalBytes(i), reread.originalBytes(i)) << c.what << " " << i;
    }
}

} // namespace
