#include "common/TextFile.h"

#include "support/TempFolder.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct DecodeCase {
    QByteArray bytes;
    QStringList lines;
    bool finalLineBreak;
};

class TextFileDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextFileDecode, SplitsAtEveryKindOfLineBreak) {
    const LineStore document = LineStore::fromBytes(GetParam().bytes);
    EXPECT_EQ(document.lines(), GetParam().lines);
    EXPECT_EQ(document.finalLineBreak(), GetParam().finalLineBreak);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextFileDecode,
    ::testing::Values(DecodeCase{"", {}, true}, DecodeCase{"a", {u"a"_s}, false},
                      DecodeCase{"a\r\n", {u"a"_s}, true},
                      DecodeCase{"a\r\nb", {u"a"_s, u"b"_s}, false},
                      DecodeCase{"a\nb\rc\r\nd\n", {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, true},
                      DecodeCase{"\r\n\r\n", {u""_s, u""_s}, true},
                      DecodeCase{"a\r\n\r\nb\r\n", {u"a"_s, u""_s, u"b"_s}, true},
                      DecodeCase{"\n\r", {u""_s, u""_s}, true},
                      DecodeCase{"M\xFCller;\x80\r\n", {u"Müller;€"_s}, true}));

TEST(TextFile, WritesCrLfAfterEveryLineUnlessTheFileHadNoFinalBreak) {
    LineStore document = LineStore::fromBytes("a\nb\n");
    document.append(u"c"_s);
    EXPECT_EQ(document.encode(), QByteArray("a\r\nb\r\nc\r\n"));

    document = LineStore::fromBytes("a\nb");
    document.append(u"c"_s);
    EXPECT_EQ(document.encode(), QByteArray("a\r\nb\r\nc"));
    EXPECT_EQ(LineStore{}.encode(), QByteArray());
}

TEST(TextFile, KeepsTheByteOrderMarkItFound) {
    const QString line = u"Müller €; Łódź"_s;
    for (const QByteArray& mark :
         {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
        const TextEncoding encoding = mark.size() == 3    ? TextEncoding::Utf8Bom
                                      : mark[0] == '\xFF' ? TextEncoding::Utf16LeBom
                                                          : TextEncoding::Utf16BeBom;
        const LineStore written = LineStore::fromLines({line, u"zwei"_s}, encoding);
        const QByteArray bytes = written.encode();
        EXPECT_TRUE(bytes.startsWith(mark));
        const LineStore read = LineStore::fromBytes(bytes);
        EXPECT_EQ(read.encoding(), encoding);
        EXPECT_EQ(read.lines(), written.lines());
        EXPECT_EQ(read.encode(), bytes);
    }
}

// Found by fuzzing: a U+FEFF at the start of the text, right after the mark, was taken for a
// second mark and lost on every read and write.
TEST(TextFile, TextThatBeginsWithAZeroWidthNoBreakSpaceKeepsIt) {
    for (TextEncoding encoding :
         {TextEncoding::Utf8Bom, TextEncoding::Utf16LeBom, TextEncoding::Utf16BeBom}) {
        const LineStore written =
            LineStore::fromLines({QString(QChar(0xFEFF)) + QChar(0xFEFF) + u"Zeile"_s}, encoding);
        const QByteArray bytes = written.encode();
        EXPECT_EQ(LineStore::fromBytes(bytes).lines(), written.lines()) << int(encoding);
        EXPECT_EQ(LineStore::fromBytes(bytes).encode(), bytes) << int(encoding);
    }
    EXPECT_EQ(LineStore::fromBytes(QByteArray("\xFE\xFF\xFE\xFF\xFE\xFF", 6)).lines(),
              QStringList{QString(2, QChar(0xFEFF))});
}

// Found by fuzzing: the single last byte of a UTF-16 file was kept as text, and a line appended
// after it stood one byte off, as did every line after that.
TEST(TextFile, AnOddLastByteOfUtf16IsDroppedSoThatAppendedLinesStayWhole) {
    for (const QByteArray& mark : {QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
        const bool little = mark[0] == '\xFF';
        const QByteArray text = QStringEncoder(
            little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE)(u"eins\r\nzwei"_s);
        LineStore store = LineStore::fromBytes(mark + text + 'x');
        EXPECT_TRUE(store.oddByteDropped());
        EXPECT_EQ(store.lines(), QStringList({u"eins"_s, u"zwei"_s}));
        store.append(u"drei"_s);
        const LineStore again = LineStore::fromBytes(store.encode());
        EXPECT_EQ(again.lines(), QStringList({u"eins"_s, u"zwei"_s, u"drei"_s}));
        EXPECT_FALSE(again.oddByteDropped());
    }
    EXPECT_FALSE(LineStore::fromBytes("eins\r\nx").oddByteDropped()) << "only UTF-16 pairs bytes";
}

TEST(TextFile, UsesUtf8WithMarkWhenTheCodePageCannotHoldALine) {
    LineStore document = LineStore::fromBytes("alt\r\n");
    document.append(u"Łódź"_s);
    TextEncoding used;
    const QByteArray bytes = document.encode(&used);
    EXPECT_EQ(used, TextEncoding::Utf8Bom);
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF"
                                "alt\r\n") +
                         u"Łódź"_s.toUtf8() + "\r\n");
    EXPECT_EQ(LineStore::fromBytes(bytes).lines(), document.lines());
}

TEST(TextFile, EveryByteAndLongLinesSurviveReadAndWrite) {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) {
        if (i != '\r' && i != '\n')
            bytes.append(char(i));
    }
    bytes += "\r\n" + QByteArray(1 << 20, 'x') + "\r\n";
    const LineStore document = LineStore::fromBytes(bytes);
    ASSERT_EQ(document.count(), 2);
    EXPECT_EQ(document.line(1).size(), 1 << 20);
    EXPECT_EQ(document.encode(), bytes);
}

TEST(TextFile, ReadAndWriteThroughTheDisk) {
    TempFolder folder;
    const QString path = folder.path(u"liste.dat"_s);
    EXPECT_FALSE(TextFile::read(path).exists);

    LineStore document = LineStore::fromLines({u"eins"_s, u"Łódź"_s});
    ASSERT_TRUE(TextFile::write(path, document).ok);
    EXPECT_EQ(document.encoding(), TextEncoding::Utf8Bom);
    const TextFile::ReadResult read = TextFile::read(path);
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.lines.lines(), document.lines());
}

} // namespace
