#include "law/Withdrawal.h"
#include "law/LawFacts.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;
using namespace ContractLaw;

namespace {

QDate d(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), u"dd.MM.yyyy"_s);
}

struct WithdrawalCase {
    const char* name;
    std::optional<Conclusion> conclusion;
    std::optional<Form> form;
    const char* type;
    const char* concluded; // "" for none
    const char* goods;
    const char* policy;
    const char* lastDay; // "" for no right
    const char* statute; // or what is missing where there is no right
};

void PrintTo(const WithdrawalCase& c, std::ostream* out) {
    *out << c.name;
}

QDate dayOr(const char* text) {
    return *text ? d(text) : QDate();
}

// Fourteen days (thirty for life insurance) from the day that sets the period running, which
// does not count itself; nothing for a contract concluded in a shop.
class WithdrawalPeriod : public ::testing::TestWithParam<WithdrawalCase> {};
TEST_P(WithdrawalPeriod, RunsFromTheDayTheLawNames) {
    const WithdrawalCase& c = GetParam();
    Facts facts;
    facts.form = c.form;
    facts.concluded = dayOr(c.concluded);
    facts.withdrawal.conclusion = c.conclusion;
    facts.withdrawal.goodsReceived = dayOr(c.goods);
    facts.withdrawal.policyReceived = dayOr(c.policy);
    QString missing;
    const std::optional<WithdrawalRight> right =
        withdrawalRight(facts, QString::fromUtf8(c.type), &missing);
    if (!*c.lastDay) {
        EXPECT_FALSE(right);
        EXPECT_EQ(missing, QString::fromUtf8(c.statute));
        return;
    }
    ASSERT_TRUE(right);
    EXPECT_EQ(right->lastDay, d(c.lastDay));
    EXPECT_EQ(right->statute, QString::fromUtf8(c.statute));
    EXPECT_TRUE(right->ruleText().contains(u"§356 Abs. 3 BGB"_s)) << "the longer period is said";
}
INSTANTIATE_TEST_SUITE_P(
    Rows, WithdrawalPeriod,
    ::testing::Values(WithdrawalCase{"online service from its conclusion", Conclusion::Online,
                                     Form::Subscription, "Streaming", "15.12.2026", "", "",
                                     "29.12.2026", "§355 Abs. 2, §356 Abs. 2 Nr. 2 BGB"},
                      WithdrawalCase{"by phone, over a month end", Conclusion::Phone,
                                     Form::EnergySpecial, "Strom", "31.01.2027", "", "",
                                     "14.02.2027", "§355 Abs. 2, §356 Abs. 2 Nr. 2 BGB"},
                      WithdrawalCase{"goods at the door, to 29 February", Conclusion::Doorstep,
                                     std::nullopt, "Weinabo", "01.02.2028", "15.02.2028", "",
                                     "29.02.2028", "§355 Abs. 2, §356 Abs. 2 Nr. 1 BGB"},
                      WithdrawalCase{"goods a day later", Conclusion::Doorstep, std::nullopt,
                                     "Weinabo", "01.02.2028", "16.02.2028", "", "01.03.2028",
                                     "§355 Abs. 2, §356 Abs. 2 Nr. 1 BGB"},
                      WithdrawalCase{"insurance from the policy, over the turn of the year",
                                     Conclusion::Online, Form::Insurance, "Hausrat", "10.12.2026",
                                     "", "20.12.2026", "03.01.2027", "§8 Abs. 1 VVG"},
                      WithdrawalCase{"life insurance: thirty days", Conclusion::Online,
                                     Form::Insurance, "Risikolebensversicherung", "20.01.2027", "",
                                     "01.02.2027", "03.03.2027", "§8 Abs. 1, §152 Abs. 1 VVG"},
                      WithdrawalCase{"in the shop: no right", Conclusion::Shop, Form::Subscription,
                                     "Fitness", "15.12.2026", "", "", "", ""},
                      WithdrawalCase{"way not known: no right", std::nullopt, Form::Subscription,
                                     "Fitness", "15.12.2026", "", "", "", ""},
                      WithdrawalCase{"no conclusion: said missing", Conclusion::Online,
                                     Form::Subscription, "Streaming", "", "", "", "",
                                     "Vertragsschluss"},
                      WithdrawalCase{"insurance without the policy: said missing",
                                     Conclusion::Online, Form::Insurance, "Hausrat", "10.12.2026",
                                     "", "", "", "Police erhalten am"}));

TEST(Withdrawal, AttributesGoRoundTheStoreForm) {
    Facts facts;
    facts.withdrawal.conclusion = Conclusion::Doorstep;
    facts.withdrawal.goodsReceived = d("29.02.2028");
    const QHash<QString, QString> stored = facts.attributes();
    EXPECT_EQ(stored.value(u"Abschluss"_s), u"an der Haustür"_s);
    EXPECT_EQ(stored.value(u"Ware erhalten am"_s), u"2028-02-29"_s);
    EXPECT_EQ(Facts::fromAttributes(stored, QString()).withdrawal, facts.withdrawal);
    for (const Conclusion way : allConclusions()) {
        EXPECT_EQ(conclusionFromText(conclusionText(way)), way);
        EXPECT_EQ(conclusionFromCode(conclusionCode(way)), way);
    }
    EXPECT_FALSE(conclusionFromText(u"per Brieftaube"_s));
}

// The help page cites each statute the withdrawal and the trial rest on.
TEST(Withdrawal, TheHelpPageCitesEachStatute) {
    QFile page(QStringLiteral(KALVENOR_SOURCE_DIR "/info/help/rechtslage.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    for (const char* statute :
         {"§355 Abs. 2 BGB", "§356 Abs. 2 Nr. 1 BGB", "§356 Abs. 2 Nr. 2 BGB", "§356 Abs. 3 BGB",
          "12 Monate und 14 Tage", "§356a BGB", "19.06.2026", "(EU) 2023/2673", "§357 Abs. 1 BGB",
          "§8 Abs. 1 VVG", "§152 Abs. 1 VVG", "Probezeit endet am", "Kündigungsfrist der Probezeit",
          "danach: Kosten/Jahr"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(statute))) << statute;
    for (const Conclusion way : allConclusions())
        EXPECT_TRUE(text.contains(conclusionText(way))) << conclusionText(way).toStdString();
}

} // namespace
