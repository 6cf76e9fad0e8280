#include "common/TextHelpers.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Q stands for the double quote in the tables, as it reads more easily.
QString q(const char* text) {
    return QString::fromUtf8(text).replace(u'Q', u'"');
}

struct SplitCase {
    const char* text;
    std::vector<const char*> fields;
};

class SplitTextTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTable, CutsFieldsAsSpecified) {
    QStringList list{u"left over"_s};
    SplitText(u';', q(GetParam().text), list);
    QStringList expected;
    for (const char* f : GetParam().fields)
        expected.append(q(f));
    EXPECT_EQ(list, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SplitTextTable,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a;;b", {"a", "", "b"}},
                      SplitCase{"a;", {"a", ""}}, SplitCase{";", {"", ""}},
                      SplitCase{"a b ;c", {"a b ", "c"}}, SplitCase{"Qx;yQ;z", {"x;y", "z"}},
                      SplitCase{"QabQcd;e", {"ab", "cd", "e"}}, SplitCase{"QaQQbQ", {"aQb"}},
                      SplitCase{"Qabc;d", {"abc;d"}},
                      // spaces and control characters at either end are content
                      SplitCase{" a ;\tb\t", {" a ", "\tb\t"}},
                      // a quote inside an unquoted field is content
                      SplitCase{"aQb;c", {"aQb", "c"}}, SplitCase{"QQ;x", {"", "x"}},
                      SplitCase{"x;QaQ", {"x", "a"}}));

TEST(CleanText, RemovesInOrderWithoutRescanningJoins) {
    EXPECT_EQ(CleanText(u"a\r\nb"_s), u"ab"_s);
    EXPECT_EQ(CleanText(u"a\rb\nc"_s), u"a\rb\nc"_s); // lone breaks stay
    EXPECT_EQ(CleanText(u"\tKQO kqo KqO"_s), u""_s);
    EXPECT_EQ(CleanText(u"k qo"_s), u"kqo"_s); // formed only once spaces are gone
    EXPECT_EQ(CleanText(u"kkqoqo"_s), u"kqo"_s);
    EXPECT_EQ(CleanText(u"\r\r\n\n"_s), u"\r\n"_s);
}

TEST(PrintableText, KeepsOnlyVisibleAscii) {
    EXPECT_EQ(PrintableText(u"Grüße aus Köln!~\x7f\x01"_s), u"GreausKln!~"_s);
}

struct EncipheredCase {
    int n;
    int m;
    bool enciphered;
};

class IsEncipheredTable : public ::testing::TestWithParam<EncipheredCase> {};

// A text of n cleaned characters, m of them printable.
TEST_P(IsEncipheredTable, FollowsTheThreshold) {
    const auto [n, m, enciphered] = GetParam();
    const QString text = QString(m, u'a') + QString(n - m, QChar(0xE9)) + u" \r\n\tkqo"_s;
    EXPECT_EQ(IsEnciphered(text), enciphered) << "n=" << n << " m=" << m;
}

INSTANTIATE_TEST_SUITE_P(Rows, IsEncipheredTable,
                         ::testing::Values(EncipheredCase{0, 0, false}, EncipheredCase{1, 0, true},
                                           EncipheredCase{2, 1, false}, EncipheredCase{3, 2, false},
                                           EncipheredCase{3, 1, true}, EncipheredCase{7, 5, false},
                                           EncipheredCase{7, 4, true},
                                           EncipheredCase{10, 10, false},
                                           EncipheredCase{10, 7, false},
                                           EncipheredCase{10, 6, true}));

TEST(IsEnciphered, PlainSettingsWithUmlautsArePlain) {
    EXPECT_FALSE(IsEnciphered(
        u"Host\r\nPass\r\nUser\r\nTrue\r\nnone\r\n\r\n\r\n/home/jürgen/Sicherungen\r\n"_s));
    EXPECT_FALSE(IsEnciphered(u"\r\n\t  KQO\r\nkQo  "_s));
}

TEST(TrimText, RemovesControlsAndSpacesOnlyAtTheEnds) {
    EXPECT_EQ(TrimText(u"\x01\t a b \x1f\r\n"_s), u"a b"_s);
    EXPECT_EQ(TrimText(u"\u00a0x\u00a0"_s), u"\u00a0x\u00a0"_s); // code above 32 stays
    EXPECT_EQ(TrimText(u"   "_s), u""_s);
}

} // namespace

namespace {

// The contract list cuts only the fields it shows: the first fields come out as a full cut gives
// them, quoted delimiters and a last empty field included.
TEST(SplitTextLimit, StopsAfterTheFieldsAskedFor) {
    QStringList fields;
    SplitText(u';', u"a;\"b;c\";d;e"_s, fields, 2);
    EXPECT_EQ(fields, QStringList({u"a"_s, u"b;c"_s}));
    SplitText(u';', u"a;"_s, fields, 1);
    EXPECT_EQ(fields, QStringList{u"a"_s});
    SplitText(u';', u"a;"_s, fields, 3);
    EXPECT_EQ(fields, QStringList({u"a"_s, QString()}));
    SplitText(u';', u"a;b"_s, fields, -1);
    EXPECT_EQ(fields, QStringList({u"a"_s, u"b"_s}));
}

} // namespace
