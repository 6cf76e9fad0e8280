#include "costs/CostOverview.h"

#include "book/ContractIdentity.h"
#include "model/ContractRecord.h"

#include "support/QtPrinters.h"
#include "support/GermanDesktop.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CostReading, ReadsTheWrittenFormsAndNothingElse) {
    const struct {
        QString text;
        std::optional<qint64> cents;
    } cases[] = {
        // With a comma: plain or grouped euros, one or two cent digits.
        {u"1.234,56"_s, 123456},
        {u"480,00"_s, 48000},
        {u"12,5"_s, 1250},
        {u"1234,56"_s, 123456},
        {u"0,99"_s, 99},
        // Without: groups are whole euros, otherwise one or two decimals after a point.
        {u"1.234"_s, 123400},
        {u"1.234.567"_s, 123456700},
        {u"12.5"_s, 1250},
        {u"12.50"_s, 1250},
        {u"480"_s, 48000},
        {u"12.345"_s, 1234500},
        // Blanks anywhere, one currency sign at either end.
        {u"  € 1.234,56 "_s, 123456},
        {u"1 234,56"_s, 123456},
        {u"1\u00a0234,56\u202f€"_s, 123456},
        {u"EUR12"_s, 1200},
        {u"12 eur"_s, 1200},
        {u"9999999999999"_s, 999999999999900},
        {u"9.999.999.999.999,99"_s, 999999999999999},
        // Everything else.
        {u""_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {u"1.2.3"_s, std::nullopt},
        {u"1,2,3"_s, std::nullopt},
        {u"12,345"_s, std::nullopt},
        {u",50"_s, std::nullopt},
        {u"12,"_s, std::nullopt},
        {u"12."_s, std::nullopt},
        {u"1.2345"_s, std::nullopt},
        {u"12.34.56"_s, std::nullopt},
        {u"1234.567,00"_s, std::nullopt},
        {u"-5"_s, std::nullopt},
        {u"gratis"_s, std::nullopt},
        {u"∞"_s, std::nullopt},
        {u"€12€"_s, std::nullopt},
        {u"EUR"_s, std::nullopt},
        {u"12 $"_s, std::nullopt},
        {u"10000000000000"_s, std::nullopt}, // 14 digits
        {u"١٢"_s, std::nullopt},             // digits of another script
    };
    for (const auto& c : cases)
        EXPECT_EQ(readYearlyCost(c.text), c.cents) << c.text.toStdString();
}

TEST(CostReading, AMegabyteOfDigitsIsRefusedAtOnce) {
    EXPECT_EQ(readYearlyCost(QString(1 << 20, u'9')), std::nullopt);
    EXPECT_EQ(readYearlyCost(QString(1 << 20, u' ') + u"12"_s), 1200);
}

TEST(CostReading, AmountsMonthsAndSharesAreWrittenTheGermanWay) {
    EXPECT_EQ(formatAmount(0), u"0,00"_s);
    EXPECT_EQ(formatAmount(5), u"0,05"_s);
    EXPECT_EQ(formatAmount(123456), u"1.234,56"_s);
    EXPECT_EQ(formatAmount(100000000), u"1.000.000,00"_s);
    EXPECT_EQ(formatAmount(Cents(1) << 70), u"11.805.916.207.174.113.034,24"_s);
    // A twelfth, half up: 1,00 € a year is 0,0833… a month; 0,06 is 0,005 exactly.
    EXPECT_EQ(monthOf(100), 8);
    EXPECT_EQ(monthOf(6), 1);
    EXPECT_EQ(monthOf(5), 0);
    EXPECT_EQ(monthOf(48000), 4000);
    EXPECT_EQ(formatShare(1, 8), u"12,5 %"_s);
    EXPECT_EQ(formatShare(1, 3), u"33,3 %"_s);
    EXPECT_EQ(formatShare(2, 3), u"66,7 %"_s);
    EXPECT_EQ(formatShare(1, 2000), u"0,1 %"_s); // 0,05 rounds up
    EXPECT_EQ(formatShare(5, 5), u"100,0 %"_s);
    EXPECT_EQ(formatShare(0, 0), u"0,0 %"_s);
}

LineStore contracts(const QStringList& typeAndCost) {
    QStringList lines;
    for (const QString& pair : typeAndCost) {
        const QStringList parts = pair.split(u'|');
        lines.append(
            u"Firma %1;;a@b.de;;;%2;;;;;;;;%3;;;;"_s.arg(lines.size()).arg(parts[0], parts[1]));
    }
    return LineStore::fromLines(lines);
}

TEST(CostOverview, SumsByTypeLargestFirstAndNamesTheUnreadable) {
    const CostOverview overview = CostOverview::of(contracts({
        u"Strom|480,00"_s,
        u" Strom |120"_s,
        u"Gas|600"_s,
        u"|12,5"_s,
        u"Handy|gratis"_s,
        u"Handy|"_s,
        u"Bahn|600,00"_s,
    }));
    EXPECT_EQ(overview.contracts, 7);
    EXPECT_EQ(overview.total, 181250);
    EXPECT_EQ(
        overview.reportLines(),
        QStringList({u"Bahn\t1\t600,00\t50,00\t33,1 %"_s, // equal sums: by name
                     u"Gas\t1\t600,00\t50,00\t33,1 %"_s, u"Strom\t2\t600,00\t50,00\t33,1 %"_s,
                     u"(ohne Vertragsart)\t1\t12,50\t1,04\t0,7 %"_s,
                     u"Handy\t2\t0,00\t0,00\t0,0 %"_s, u"Summe\t7\t1.812,50\t151,04\t100,0 %"_s,
                     u"ohne Betrag\tFirma 4\tgratis"_s, u"ohne Betrag\tFirma 5\t"_s}));
    ASSERT_EQ(overview.unreadable.size(), 2);
    EXPECT_EQ(overview.unreadable[0].index, 4);
}

// A price letter's price counts in the totals from the day it applies and is listed among the
// year's price changes once, whether or not "Kosten/Jahr" took it over.
TEST(CostOverview, APriceLetterCountsFromTheDayItApplies) {
    const GermanDesktop german; // the texts read here follow the desktop
    const LineStore lines = LineStore::fromLines({u"Netz AG;;a@b.de;;;DSL;;;;;;;;480,00;N-1;;;"_s,
                                                  u"Funk AG;;a@b.de;;;DSL;;;;;;;;540,00;F-1;;;"_s,
                                                  u"Gas AG;;a@b.de;;;Gas;;;;;;;;600;G-1;;;"_s});
    const ContractLaw::PriceLetter letter{QDate(2026, 12, 10), QDate(2026, 12, 15),
                                          QDate(2027, 2, 1), Cents(54000)};
    ContractLaw::FactsByKey history;
    history[ContractIdentity{u"Netz AG"_s, u"N-1"_s, 1}.key()].priceLetters = {letter};
    // Funk AG took the letter into "Kosten/Jahr" when it was recorded.
    ContractLaw::Facts& takenOver = history[ContractIdentity{u"Funk AG"_s, u"F-1"_s, 1}.key()];
    takenOver.priceLetters = {letter};
    takenOver.course = {{.kind = EventKind::CostChanged,
                         .day = QDate(2027, 2, 1),
                         .previousCost = u"480,00"_s,
                         .newCost = u"540,00"_s}};

    const CostOverview before = CostOverview::of(lines, history, QDate(2027, 1, 31));
    EXPECT_EQ(before.reportLines().constFirst(), u"DSL\t2\t960,00\t80,00\t61,5 %"_s);
    EXPECT_TRUE(before.priceChanges.isEmpty());

    const CostOverview after = CostOverview::of(lines, history, QDate(2027, 2, 1));
    EXPECT_EQ(after.reportLines(),
              QStringList({u"DSL\t2\t1.080,00\t90,00\t64,3 %"_s, u"Gas\t1\t600,00\t50,00\t35,7 %"_s,
                           u"Summe\t3\t1.680,00\t140,00\t100,0 %"_s}));
    EXPECT_EQ(after.priceChangeRows(),
              QList<QStringList>(
                  {{u"Netz AG"_s, u"01.02.2027"_s, u"480,00 → 540,00 €"_s, u"+60,00 €"_s},
                   {u"Funk AG"_s, u"01.02.2027"_s, u"480,00 → 540,00 €"_s, u"+60,00 €"_s}}));
}

// The contract file quotes a field that holds ';' or begins with '"': it reads as stored.
TEST(CostOverview, QuotedFieldsCountAsTheyWereTyped) {
    ContractRecord record;
    record[ContractField::Company] = u"\"Zitat\" AG"_s;
    record[ContractField::ContractType] = u"Strom; Öko"_s;
    record[ContractField::YearlyCost] = u"12;50"_s;
    ContractRecord plain;
    plain[ContractField::ContractType] = u"Strom; Öko"_s;
    plain[ContractField::YearlyCost] = u"100"_s;
    const CostOverview overview =
        CostOverview::of(LineStore::fromLines({record.toLine(), plain.toLine()}));
    ASSERT_EQ(overview.types.size(), 1);
    EXPECT_EQ(overview.types[0].name, u"Strom; Öko"_s);
    EXPECT_EQ(overview.types[0].count, 2);
    EXPECT_EQ(overview.types[0].perYear, 10000);
    ASSERT_EQ(overview.unreadable.size(), 1);
    EXPECT_EQ(overview.unreadable[0].company, u"\"Zitat\" AG"_s);
    EXPECT_EQ(overview.unreadable[0].text, u"12;50"_s);
}

TEST(CostOverview, SumsPassThirtyTwoAndSixtyFourBits) {
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many.append(u"Anlage|9.999.999.999.999,99"_s);
    const CostOverview overview = CostOverview::of(contracts(many));
    EXPECT_EQ(overview.total, Cents(999999999999999) * 20);
    EXPECT_EQ(overview.tableRows().last()[2], u"199.999.999.999.999,80"_s);
    EXPECT_EQ(CostOverview::of(contracts({u"A|21.474.837,00"_s})).total, Cents(2147483700));
}

// Shown parts add up to the shown sum: months and shares rounded by the largest remainder, where
// rounding each row alone gives 0,03 € against 0,02 € and 99,9 % or 100,2 %.
TEST(CostOverview, RoundedRowsAddUpToTheSumRow) {
    const auto cents = [](const QString& amount) { return readYearlyCost(amount).value_or(-1); };
    const auto tenths = [](QString share) {
        share.remove(u" %"_s).remove(u',');
        return share.toLongLong();
    };
    for (const QStringList& types :
         {QStringList{u"A|0,06"_s, u"B|0,06"_s, u"C|0,06"_s},
          QStringList{u"A|100"_s, u"B|100"_s, u"C|100"_s},
          QStringList{u"A|10"_s, u"B|10"_s, u"C|10"_s, u"D|10"_s, u"E|10"_s, u"F|10"_s},
          QStringList{u"Strom|1.234,56"_s, u"Gas|987,65"_s, u"DSL|479,88"_s, u"Handy|119,88"_s,
                      u"Haftpflicht|59,90"_s, u"Hausrat|78,12"_s, u"Kfz|1.045,33"_s}}) {
        const QList<QStringList> rows = CostOverview::of(contracts(types)).tableRows();
        qint64 months = 0;
        qint64 shares = 0;
        for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
            months += cents(rows[i][3]);
            shares += tenths(rows[i][4]);
        }
        EXPECT_EQ(months, cents(rows.last()[3])) << types.join(u' ').toStdString();
        EXPECT_EQ(shares, 1000) << types.join(u' ').toStdString();
    }
    const QList<QStringList> rows =
        CostOverview::of(contracts({u"A|0,06"_s, u"B|0,06"_s, u"C|0,06"_s})).tableRows();
    EXPECT_EQ(rows[0][3], u"0,01"_s);
    EXPECT_EQ(rows[1][3], u"0,01"_s);
    EXPECT_EQ(rows[2][3], u"0,00"_s);
    EXPECT_EQ(rows[3][3], u"0,02"_s);
    EXPECT_EQ(rows[0][4], u"33,4 %"_s);
    EXPECT_EQ(rows[2][4], u"33,3 %"_s);
}

TEST(CostOverview, TypesOfEqualSumsGoInCodePointOrder) {
    // U+1F600 lies beyond U+FFFF; in UTF-16 it would come before U+FF21.
    const CostOverview overview =
        CostOverview::of(contracts({u"\U0001F600|1"_s, u"\uFF21|1"_s, u"a|1"_s}));
    ASSERT_EQ(overview.types.size(), 3);
    EXPECT_EQ(overview.types[0].name, u"a"_s);
    EXPECT_EQ(overview.types[1].name, u"\uFF21"_s);
    EXPECT_EQ(overview.types[2].name, u"\U0001F600"_s);
}

TEST(CostOverview, NoContractsIsAnEmptyTableWithAZeroTotal) {
    const CostOverview overview = CostOverview::of(LineStore());
    EXPECT_EQ(overview.reportLines(), QStringList({u"Summe\t0\t0,00\t0,00\t0,0 %"_s}));
}

} // namespace
