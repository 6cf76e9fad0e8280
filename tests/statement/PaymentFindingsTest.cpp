#include "statement/PaymentFindings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ContractLife::State;

namespace {

ContractEvent payment(QDate day, qint64 cents, bool credit = false, const QString& e2e = {},
                      const QString& mandate = u"M1"_s) {
    ContractEvent event{.kind = EventKind::Payment, .day = day};
    event.payment = PaymentFacts{.cents = cents,
                                 .credit = credit,
                                 .payee = u"Fitnesswelt"_s,
                                 .mandate = mandate,
                                 .endToEnd = e2e};
    return event;
}

State confirmedTo(QDate end) {
    State state;
    state.phase = State::Phase::Confirmed;
    state.confirmedEnd = end;
    return state;
}

struct AfterEndCase {
    const char* what;
    QList<ContractEvent> payments;
    State state;
    bool arrears;
    // day of the debit, reclaim day, final invoice, cleared
    std::vector<std::tuple<QDate, QDate, bool, bool>> found;
};

class DebitsAfterEnd : public testing::TestWithParam<AfterEndCase> {};

TEST_P(DebitsAfterEnd, GiveTheReclaimDayEightWeeksAfterTheBooking) {
    const AfterEndCase& c = GetParam();
    std::vector<std::tuple<QDate, QDate, bool, bool>> found;
    for (const PaymentFindings::AfterEnd& entry :
         PaymentFindings::debitsAfterEnd(c.payments, c.state, c.arrears))
        found.emplace_back(entry.debit.day, entry.reclaimUntil, entry.finalInvoice, entry.cleared);
    EXPECT_EQ(found, c.found) << c.what;
}

const QDate kEnd(2026, 12, 31);

INSTANTIATE_TEST_SUITE_P(
    Contracts, DebitsAfterEnd,
    testing::Values(
        AfterEndCase{"a debit within seven days of the end is still the contract's",
                     {payment(QDate(2027, 1, 7), 2990)},
                     confirmedTo(kEnd),
                     false,
                     {}},
        AfterEndCase{"the eighth day after the end, and the next month",
                     {payment(QDate(2027, 2, 1), 2990), payment(QDate(2027, 1, 8), 2990)},
                     confirmedTo(kEnd),
                     false,
                     {{QDate(2027, 1, 8), QDate(2027, 3, 5), false, false},
                      {QDate(2027, 2, 1), QDate(2027, 3, 29), false, false}}},
        AfterEndCase{"a running contract has no end",
                     {payment(QDate(2027, 2, 1), 2990)},
                     State{},
                     false,
                     {}},
        AfterEndCase{"ended by the user: the user's end counts",
                     {payment(QDate(2026, 11, 20), 2990)},
                     State{.phase = State::Phase::Ended, .endedByUser = QDate(2026, 11, 1)},
                     false,
                     {{QDate(2026, 11, 20), QDate(2027, 1, 15), false, false}}},
        AfterEndCase{"billed in arrears: the first debit after the end may be the final invoice",
                     {payment(QDate(2027, 1, 20), 8412), payment(QDate(2027, 2, 20), 9600)},
                     confirmedTo(kEnd),
                     true,
                     {{QDate(2027, 1, 20), QDate(2027, 3, 17), true, false},
                      {QDate(2027, 2, 20), QDate(2027, 4, 17), false, false}}},
        AfterEndCase{"a credit with the mandate and end-to-end id clears its debit",
                     {payment(QDate(2027, 2, 1), 2990, false, u"E1"_s),
                      payment(QDate(2027, 2, 3), 2990, true, u"E1"_s),
                      payment(QDate(2027, 3, 1), 2990, false, u"E2"_s)},
                     confirmedTo(kEnd),
                     false,
                     {{QDate(2027, 2, 1), QDate(2027, 3, 29), false, true},
                      {QDate(2027, 3, 1), QDate(2027, 4, 26), false, false}}},
        AfterEndCase{"without end-to-end ids the amount decides; a credit clears the latest debit "
                     "before it, and one only",
                     {payment(QDate(2027, 2, 1), 2990), payment(QDate(2027, 3, 1), 2990),
                      payment(QDate(2027, 3, 4), 2990, true)},
                     confirmedTo(kEnd),
                     false,
                     {{QDate(2027, 2, 1), QDate(2027, 3, 29), false, false},
                      {QDate(2027, 3, 1), QDate(2027, 4, 26), false, true}}},
        AfterEndCase{
            "a credit of another mandate clears nothing",
            {payment(QDate(2027, 2, 1), 2990), payment(QDate(2027, 2, 3), 2990, true, {}, u"M2"_s)},
            confirmedTo(kEnd),
            false,
            {{QDate(2027, 2, 1), QDate(2027, 3, 29), false, false}}}));

QList<ContractEvent> monthly(std::initializer_list<qint64> amounts,
                             QDate from = QDate(2026, 9, 1)) {
    QList<ContractEvent> events;
    int month = 0;
    for (qint64 cents : amounts)
        events.append(payment(from.addMonths(month++), cents));
    return events;
}

TEST(PriceChange, TwoDebitsAtANewAmountOfAtLeastOnePercent) {
    const auto change = PaymentFindings::priceChange(monthly({8400, 8400, 9600, 9600}));
    ASSERT_TRUE(change);
    EXPECT_EQ(*change, (PaymentFindings::PriceChange{8400, 9600, 12, QDate(2026, 11, 1)}));
    EXPECT_EQ(change->yearlyCents(), 115200);

    EXPECT_FALSE(PaymentFindings::priceChange(monthly({8400, 8400, 9600}))) << "one debit";
    EXPECT_FALSE(PaymentFindings::priceChange(monthly({10000, 10000, 10099, 10099})))
        << "under 1 %";
    EXPECT_TRUE(PaymentFindings::priceChange(monthly({10000, 10000, 10100, 10100})));
    EXPECT_FALSE(PaymentFindings::priceChange(monthly({8400, 9600, 8400}))) << "back again";
    // A returned debit is no price.
    QList<ContractEvent> withReturn = monthly({8400, 8400, 9600, 9600});
    withReturn.append(payment(QDate(2026, 12, 5), 9600, true));
    EXPECT_FALSE(PaymentFindings::priceChange(withReturn));
}

TEST(Rhythm, MonthsQuartersHalfYearsAndYears) {
    EXPECT_EQ(
        PaymentFindings::rhythmOf({QDate(2026, 1, 31), QDate(2026, 2, 28), QDate(2026, 3, 31)}),
        12);
    EXPECT_EQ(PaymentFindings::rhythmOf({QDate(2026, 1, 2), QDate(2026, 4, 1), QDate(2026, 7, 1)}),
              4);
    EXPECT_EQ(PaymentFindings::rhythmOf({QDate(2026, 1, 2), QDate(2026, 7, 1)}), 2);
    EXPECT_EQ(PaymentFindings::rhythmOf({QDate(2025, 12, 28), QDate(2027, 1, 2)}), 1);
    EXPECT_EQ(PaymentFindings::rhythmOf({QDate(2026, 1, 2), QDate(2026, 2, 20), QDate(2026, 3, 1)}),
              0);
    EXPECT_EQ(PaymentFindings::rhythmText(4), u"vierteljährlich"_s);
}

Booking booking(const QString& name, QDate day, qint64 cents, const QString& creditor = {}) {
    Booking b;
    b.name = name;
    b.day = day;
    b.cents = cents;
    b.creditorId = creditor;
    return b;
}

TEST(Proposals, APayeeThatDebitsInARhythm) {
    const QList<Booking> debits{
        booking(u"Spotify AB"_s, QDate(2026, 10, 3), 1099),
        booking(u"Bäcker Schmidt"_s, QDate(2026, 10, 4), 450),
        booking(u"SPOTIFY AB"_s, QDate(2026, 11, 3), 1099),
        booking(u"Bäcker Schmidt"_s, QDate(2026, 10, 9), 380),
        booking(u"Spotify AB"_s, QDate(2026, 12, 3), 1199),
        booking(u"Kfz-Versicherung Nord"_s, QDate(2025, 12, 30), 41000, u"DE77ZZZ1"_s),
        booking(u"KFZ Versicherung Nord AG"_s, QDate(2026, 12, 30), 43000, u"de77zzz1"_s),
        booking(u"Zweimal Monatlich"_s, QDate(2026, 11, 1), 500),
        booking(u"Zweimal Monatlich"_s, QDate(2026, 12, 1), 500),
    };
    const QList<PaymentFindings::Proposal> found = PaymentFindings::proposals(debits);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(
        found[0],
        (PaymentFindings::Proposal{
            u"spotify"_s, u"Spotify AB"_s, 1199, 12, u"Streaming"_s, {}, {}, QDate(2026, 12, 3)}));
    EXPECT_EQ(found[0].yearlyCents(), 14388);
    EXPECT_EQ(found[1].payeeKey, u"DE77ZZZ1"_s);
    EXPECT_EQ(found[1].perYear, 1);
    EXPECT_EQ(found[1].type, u"Versicherung"_s);
}

} // namespace
