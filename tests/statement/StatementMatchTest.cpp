#include "statement/StatementMatch.h"
#include "statement/PaymentFindings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using StatementMatch::Level;
using StatementMatch::Rule;

namespace {

StatementMatch::Contract contract(const QString& company, const QString& number,
                                  std::optional<qint64> yearly, const QString& creditor = {},
                                  const QString& mandate = {}) {
    StatementMatch::Contract c;
    c.identity = {company, number, 1};
    c.company = company;
    c.contractNo = number;
    c.yearlyCents = yearly;
    c.creditorId = creditor;
    c.mandate = mandate;
    return c;
}

const QList<StatementMatch::Contract> kContracts{
    contract(u"Fitnesswelt"_s, u"4711-08"_s, 35880, u"DE98ZZZ09999999999"_s, u"M-FIT-0815"_s),
    contract(u"Stadtwerke Talheim GmbH"_s, u"55512"_s, 115200),
    contract(u"Verein für Sport e. V."_s, u"12"_s, 6000),
    // Two contracts of one company: its name alone never chooses between them.
    contract(u"Allsicher AG"_s, u"KV-1001"_s, 24000),
    contract(u"Allsicher AG"_s, u"HR-2002"_s, 9600),
};

struct MatchCase {
    const char* what;
    Booking booking;
    Level level;
    Rule rule;
    qsizetype contract;
};

Booking debit(const QString& name, qint64 cents, const QString& text = {},
              const QString& creditor = {}, const QString& mandate = {}) {
    Booking b;
    b.day = QDate(2027, 1, 4);
    b.name = name;
    b.cents = cents;
    b.text = text;
    b.creditorId = creditor;
    b.mandate = mandate;
    return b;
}

class Matching : public testing::TestWithParam<MatchCase> {};

TEST_P(Matching, FindsTheContractByTheStrongestRuleAndNeverGuesses) {
    const MatchCase& c = GetParam();
    const StatementMatch::Matcher matcher(kContracts);
    const StatementMatch::Match match = matcher.match(c.booking);
    EXPECT_EQ(match.level, c.level) << c.what;
    EXPECT_EQ(match.rule, c.rule) << c.what;
    EXPECT_EQ(match.contract, c.contract) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Bookings, Matching,
    testing::Values(
        MatchCase{"creditor id and mandate, whatever the name",
                  debit(u"FW Studios Nord"_s, 2990, {}, u"de98zzz09999999999"_s, u"M-FIT-0815"_s),
                  Level::Certain, Rule::Mandate, 0},
        MatchCase{"the creditor id with another mandate is no match by mandate",
                  debit(u"Unbekannt"_s, 2990, {}, u"DE98ZZZ09999999999"_s, u"M-OTHER"_s),
                  Level::None, Rule::None, -1},
        MatchCase{"the number as a whole token with the company (legal form and case ignored)",
                  debit(u"STADTWERKE TALHEIM"_s, 9000, u"Abschlag Kd-Nr. 55512 Jan"_s),
                  Level::Certain, Rule::Number, 1},
        MatchCase{"the number inside a longer number is no token",
                  debit(u"Stadtwerke Talheim GmbH"_s, 50000, u"Abschlag 5551234"_s),
                  Level::Uncertain, Rule::CompanyOnly, 1},
        MatchCase{"the number without the company is nothing",
                  debit(u"Stromdiscount AG"_s, 9600, u"Vertrag 55512"_s), Level::None, Rule::None,
                  -1},
        MatchCase{"a number shorter than four characters does not count",
                  debit(u"Verein für Sport"_s, 700, u"Mitglied 12"_s), Level::Uncertain,
                  Rule::CompanyOnly, 2},
        MatchCase{"e. V. and punctuation ignored, amount a twelfth within 7.5 %",
                  debit(u"Verein für Sport e.V."_s, 520, u"Mitglied 12"_s), Level::Uncertain,
                  Rule::CompanyAndAmount, 2},
        MatchCase{"the company with an amount outside 7.5 % of every instalment",
                  debit(u"Stadtwerke Talheim"_s, 12345), Level::Uncertain, Rule::CompanyOnly, 1},
        MatchCase{"two contracts of the company: the amount chooses", debit(u"Allsicher AG"_s, 800),
                  Level::Uncertain, Rule::CompanyAndAmount, 4},
        MatchCase{"two contracts of the company and both numbers: ambiguous",
                  debit(u"Allsicher"_s, 2000, u"KV-1001 HR-2002"_s), Level::Ambiguous, Rule::Number,
                  -1},
        MatchCase{"the company's name only as a part of a word is no company",
                  debit(u"Fitnesswelten Berlin"_s, 2990), Level::None, Rule::None, -1}));

TEST(Matching, AmbiguousMatchesNameTheirCandidates) {
    const StatementMatch::Matcher matcher(
        {contract(u"Allsicher AG"_s, u"KV-1001"_s, 24000), contract(u"Allsicher SE"_s, {}, 24000)});
    const StatementMatch::Match match = matcher.match(debit(u"Allsicher"_s, 2000));
    EXPECT_EQ(match.level, Level::Ambiguous);
    EXPECT_EQ(match.candidates, (QList<qsizetype>{0, 1}));
}

TEST(Matching, NamesAndTokens) {
    EXPECT_EQ(StatementMatch::normalisedName(u"Verein für Sport e. V."), u"verein für sport"_s);
    EXPECT_EQ(StatementMatch::normalisedName(u"Müller & Co. KG"), u"müller"_s);
    EXPECT_EQ(StatementMatch::normalisedName(u"PayPal (Europe) S.a.r.l."), u"paypal europe"_s);
    EXPECT_TRUE(StatementMatch::containsToken(u"Vertrag:4711-08,Jan", u"4711-08"));
    EXPECT_FALSE(StatementMatch::containsToken(u"Vertrag 4711-081", u"4711-08"));
    EXPECT_FALSE(StatementMatch::containsToken(u"X4711-08", u"4711-08"));
    EXPECT_EQ(StatementMatch::fittingRhythms(2990, 35880), QList<int>{12});
    EXPECT_EQ(StatementMatch::fittingRhythms(8970 + 680, 35880), QList<int>{}); // over 7.5 % above
    EXPECT_EQ(StatementMatch::fittingRhythms(8970 + 600, 35880), QList<int>{4});
}

} // namespace
