#include "common/DateText.h"

#include "support/GermanDesktop.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 12, 15);

TEST(DateText, ShortFormatHasAFourDigitYear) {
    const GermanDesktop german; // the texts read here follow the desktop
    EXPECT_EQ(DateText::shortDateFormat(QLocale(QLocale::German, QLocale::Germany)),
              u"dd.MM.yyyy"_s);
    EXPECT_EQ(DateText::shortDateFormat(QLocale::c()), u"dd.MM.yyyy"_s);
    EXPECT_EQ(DateText::shortDateFormat(QLocale(QLocale::English, QLocale::UnitedStates)),
              u"M/d/yyyy"_s);
    EXPECT_EQ(DateText::format(QDate(2027, 3, 1)), u"01.03.2027"_s);
}

struct ParseCase {
    const char* text;
    QDate expected; // invalid: not a date
};

class DateParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateParse, ReadsGermanDates) {
    const GermanDesktop german; // the texts read here follow the desktop
    EXPECT_EQ(DateText::parse(QString::fromUtf8(GetParam().text), kToday), GetParam().expected)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DateParse,
    ::testing::Values(ParseCase{"31.12.2027", {2027, 12, 31}}, ParseCase{"1.2.2027", {2027, 2, 1}},
                      ParseCase{" 01.02.2027 ", {2027, 2, 1}}, ParseCase{"1.1.24", {2024, 1, 1}},
                      ParseCase{"15.12.76", {2076, 12, 15}}, ParseCase{"15.12.77", {1977, 12, 15}},
                      ParseCase{"29.02.2028", {2028, 2, 29}}, ParseCase{"29.02.2027", {}},
                      ParseCase{"32.01.2026", {}}, ParseCase{"1.13.2026", {}}, ParseCase{"", {}},
                      ParseCase{"heute", {}}, ParseCase{"1.1", {}}, ParseCase{"1.1.123", {}},
                      ParseCase{"001.1.2026", {}}, ParseCase{"1/1/2026", {}},
                      ParseCase{"1.1.2026.5", {}}));

TEST(DateText, ParsesInTheLocaleOrder) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(DateText::parse(u"2/1/2027"_s, kToday, us), QDate(2027, 2, 1));
    EXPECT_EQ(DateText::parse(DateText::format(QDate(2030, 7, 4), us), kToday, us),
              QDate(2030, 7, 4));
}

// A contract file from a German desktop read under an English or French one: its dates stay
// dates; the desktop's own form still reads in its own order.
TEST(DateText, ReadsTheGermanFormUnderADesktopWithAnotherSeparator) {
    const struct {
        QLocale locale;
        const char* own;
        QDate ownMeans;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "2/1/2027", QDate(2027, 2, 1)},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "2/1/2027", QDate(2027, 1, 2)},
        {QLocale(QLocale::French, QLocale::France), "2/1/2027", QDate(2027, 1, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(DateText::parse(u"20.12.2026"_s, kToday, c.locale), QDate(2026, 12, 20));
        EXPECT_EQ(DateText::parse(u"2.1.2027"_s, kToday, c.locale), QDate(2027, 1, 2));
        EXPECT_EQ(DateText::parse(QString::fromLatin1(c.own), kToday, c.locale), c.ownMeans);
        EXPECT_FALSE(DateText::parse(u"31.02.2027"_s, kToday, c.locale).isValid());
        EXPECT_FALSE(DateText::parse(u"12-20-2026"_s, kToday, c.locale).isValid());
    }
}

// Only the screen form follows the desktop; the fixed and the stored form are the same under
// every locale the tests run in, and read back only as they are written.
TEST(DateText, FixedAndStoredFormsDoNotFollowTheDesktop) {
    const QDate day(2027, 3, 1);
    EXPECT_EQ(DateText::text(day, DateText::Form::Fixed), u"01.03.2027"_s);
    EXPECT_EQ(DateText::text(day, DateText::Form::Stored), u"2027-03-01"_s);
    EXPECT_EQ(DateText::text(day, DateText::Form::Screen), DateText::format(day));
    for (const DateText::Form form :
         {DateText::Form::Screen, DateText::Form::Fixed, DateText::Form::Stored})
        EXPECT_EQ(DateText::text(QDate(), form), QString());

    EXPECT_EQ(DateText::parseFixed(u"01.03.2027"_s), day);
    EXPECT_EQ(DateText::parseStored(u"2027-03-01"_s), day);
    for (const char* notStored : {"2027-3-1", "2027/03/01", "2027-03-01T10:00", " 2027-03-01",
                                  "2027-02-30", "01.03.2027", ""})
        EXPECT_FALSE(DateText::parseStored(QString::fromLatin1(notStored)).isValid()) << notStored;
}

// The reader's exact form: only the desktop's own form with every digit, nothing it would read
// after a second look.
TEST(DateText, ExactReadingTakesOnlyTheDesktopsOwnForm) {
    const DateText::Reader german(kToday, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.exact(u"01.03.2027"_s), QDate(2027, 3, 1));
    EXPECT_FALSE(german.exact(u"1.3.2027"_s).isValid());
    EXPECT_FALSE(german.exact(u"01.03.27"_s).isValid());
    EXPECT_FALSE(german.exact(u"01/03/2027"_s).isValid());
    const DateText::Reader us(kToday, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.exact(u"3/1/2027"_s), QDate(2027, 3, 1));
    EXPECT_FALSE(us.exact(u"01.03.2027"_s).isValid()) << "read by the reader, not exact";
}

} // namespace
