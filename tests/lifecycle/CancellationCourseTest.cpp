#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"

#include "law/LawFacts.h"
#include "model/ContractRecord.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ContractLife;

namespace {

QDate d(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), u"dd.MM.yyyy"_s);
}

// "S 02.01.2027 31.03.2027" sent (way Brief) for an end; "C 10.01.2027 [end]" confirmed;
// "R 12.01.2027" refused; "E 31.03.2027" the user's own end. Ids count in the order given.
QList<ContractEvent> eventsOf(const QStringList& script) {
    QList<ContractEvent> events;
    qint64 id = 0;
    for (const QString& step : script) {
        const QStringList parts = step.split(u' ');
        ContractEvent event;
        event.id = ++id;
        event.day = d(parts[1].toLatin1().constData());
        const QDate end = parts.size() > 2 ? d(parts[2].toLatin1().constData()) : QDate();
        if (parts[0] == u"S"_s) {
            event.kind = sentKind();
            event.details = Sending{u"Brief"_s, end}.details();
        } else if (parts[0] == u"C"_s) {
            event.kind = confirmedKind();
            event.details = confirmationDetails(end);
        } else if (parts[0] == u"R"_s) {
            event.kind = refusedKind();
        } else {
            event.kind = endedKind();
        }
        events.append(event);
    }
    return events;
}

struct StateCase {
    const char* name;
    QStringList script;
    const char* today;
    const char* text;
};

class CourseState : public ::testing::TestWithParam<StateCase> {};
TEST_P(CourseState, FollowsTheEventsByDayAndToday) {
    const StateCase& c = GetParam();
    // The store hands the events newest first: the order given must not matter.
    QList<ContractEvent> events = eventsOf(c.script);
    std::reverse(events.begin(), events.end());
    EXPECT_EQ(stateOf(events, d(c.today)).text(), QString::fromUtf8(c.text)) << c.name;
}
INSTANTIATE_TEST_SUITE_P(
    Rows, CourseState,
    ::testing::Values(
        StateCase{"nothing", {}, "15.12.2026", "aktiv"},
        StateCase{"sent",
                  {u"S 02.01.2027 31.03.2027"_s},
                  "05.01.2027",
                  "gekündigt zum 31.03.2027 – Bestätigung fehlt"},
        StateCase{"sent without an end",
                  {u"S 02.01.2027"_s},
                  "05.01.2027",
                  "gekündigt am 02.01.2027 – Bestätigung fehlt"},
        StateCase{"unconfirmed stays cancelled after its end",
                  {u"S 02.01.2027 31.03.2027"_s},
                  "15.06.2027",
                  "gekündigt zum 31.03.2027 – Bestätigung fehlt"},
        StateCase{"confirmed",
                  {u"S 02.01.2027 31.03.2027"_s, u"C 09.01.2027"_s},
                  "10.01.2027",
                  "bestätigt zum 31.03.2027"},
        StateCase{"confirmed to another end",
                  {u"S 02.01.2027 31.03.2027"_s, u"C 09.01.2027 30.04.2027"_s},
                  "10.01.2027",
                  "bestätigt zum 30.04.2027"},
        StateCase{"the day before the confirmed end",
                  {u"S 02.01.2027 31.03.2027"_s, u"C 09.01.2027"_s},
                  "30.03.2027",
                  "bestätigt zum 31.03.2027"},
        StateCase{"on the confirmed end",
                  {u"S 02.01.2027 31.03.2027"_s, u"C 09.01.2027"_s},
                  "31.03.2027",
                  "beendet am 31.03.2027"},
        StateCase{"the other end counts",
                  {u"S 02.01.2027 31.03.2027"_s, u"C 09.01.2027 30.04.2027"_s},
                  "01.04.2027",
                  "bestätigt zum 30.04.2027"},
        StateCase{"refused after sending",
                  {u"S 02.01.2027 31.03.2027"_s, u"R 12.01.2027"_s},
                  "13.01.2027",
                  "aktiv"},
        StateCase{"withdrawn after the confirmation",
                  {u"S 02.01.2027 31.03.2027"_s, u"C 09.01.2027"_s, u"R 20.01.2027"_s},
                  "01.05.2027",
                  "aktiv"},
        StateCase{"sent again after a refusal",
                  {u"S 02.01.2027 31.03.2027"_s, u"R 12.01.2027"_s, u"S 14.01.2027 30.06.2027"_s},
                  "15.01.2027",
                  "gekündigt zum 30.06.2027 – Bestätigung fehlt"},
        StateCase{"a confirmation recorded before its sending is read by day",
                  {u"C 09.01.2027"_s, u"S 02.01.2027 31.03.2027"_s},
                  "10.01.2027",
                  "bestätigt zum 31.03.2027"},
        StateCase{"the user's own end without confirmation",
                  {u"S 02.01.2027 31.03.2027"_s, u"E 31.03.2027"_s},
                  "01.04.2027",
                  "beendet am 31.03.2027"},
        StateCase{"the user's own end ahead",
                  {u"E 31.03.2027"_s},
                  "01.02.2027",
                  "bestätigt zum 31.03.2027"}));

TEST(CourseState, SaysWhenTheConfirmedEndDiffersAndGivesTheCsvStatus) {
    const State other = stateOf(
        eventsOf({u"S 02.01.2027 31.03.2027"_s, u"C 09.01.2027 30.04.2027"_s}), d("10.01.2027"));
    EXPECT_TRUE(other.endDiffers());
    EXPECT_EQ(other.end(), d("30.04.2027"));
    EXPECT_EQ(other.statusWord(), u"bestätigt"_s);
    EXPECT_FALSE(other.runs());
    EXPECT_FALSE(
        stateOf(eventsOf({u"S 02.01.2027 31.03.2027"_s, u"C 09.01.2027"_s}), d("10.01.2027"))
            .endDiffers());
    EXPECT_EQ(stateOf({}, d("10.01.2027")).statusWord(), u"aktiv"_s);
}

TEST(CourseEvents, DetailsReadBackAsWritten) {
    const Sending sending{u"Online-Kündigungsbutton"_s, d("31.03.2027")};
    EXPECT_EQ(sending.details(), u"per Online-Kündigungsbutton, zum 31.03.2027"_s);
    const Sending back = Sending::fromDetails(sending.details());
    EXPECT_EQ(back.way, sending.way);
    EXPECT_EQ(back.endAsked, sending.endAsked);
    EXPECT_EQ(Sending::fromDetails(u"zum 31.03.2027"_s).endAsked, d("31.03.2027"));
    EXPECT_EQ(Sending::fromDetails(u"per Fax"_s).way, u"Fax"_s);
    EXPECT_EQ(confirmedEndOf(confirmationDetails(d("30.04.2027"))), d("30.04.2027"));
    EXPECT_FALSE(confirmedEndOf(QString()).isValid());
}

// A cancellation without confirmation needs the user 14 days after sending (24 for an energy
// special contract), or a week before the last day of receipt of its deadline when that is
// earlier.
TEST(FollowUp, IsTheEarlierOfTheWaitAndAWeekBeforeTheDeadline) {
    const State sent = stateOf(eventsOf({u"S 02.01.2027 31.03.2027"_s}), d("05.01.2027"));
    EXPECT_EQ(followUpDay(sent, false, QDate()), d("16.01.2027"));
    EXPECT_EQ(followUpDay(sent, true, QDate()), d("26.01.2027"));
    EXPECT_EQ(followUpDay(sent, false, d("20.01.2027")), d("13.01.2027"));
    EXPECT_EQ(followUpDay(sent, false, d("31.01.2027")), d("16.01.2027"));
    const State confirmed =
        stateOf(eventsOf({u"S 02.01.2027 31.03.2027"_s, u"C 09.01.2027"_s}), d("10.01.2027"));
    EXPECT_FALSE(followUpDay(confirmed, false, QDate()).isValid());
}

TEST(FollowUp, FindsTheDeadlineTheCancellationWasMeantFor) {
    // Kündigungstermin 13.01.2027 (last day of receipt 20.01.2027) for the end 31.03.2027.
    ContractRecord record;
    record[ContractField::ContractType] = u"Zeitschrift"_s;
    record[ContractField::CancelDate] = u"13.01.2027"_s;
    record[ContractField::EndDate] = u"31.03.2027"_s;
    record[ContractField::NoticeDays] = u"70"_s;
    ContractLaw::Facts facts;
    const State meant = stateOf(eventsOf({u"S 02.01.2027 31.03.2027"_s}), d("05.01.2027"));
    EXPECT_EQ(followUpDay(meant, record, facts), d("13.01.2027"));
    // Sent after that deadline: only the wait counts.
    const State late = stateOf(eventsOf({u"S 25.01.2027 31.03.2028"_s}), d("26.01.2027"));
    EXPECT_EQ(followUpDay(late, record, facts), d("08.02.2027"));
    // An energy special contract's supplier has a week more to confirm.
    record[ContractField::ContractType] = u"Strom"_s;
    record[ContractField::CancelDate] = u"01.03.2027"_s;
    facts.form = ContractLaw::Form::EnergySpecial;
    facts.formConfirmed = true;
    EXPECT_EQ(followUpDay(meant, record, facts), d("26.01.2027"));
}

TEST(PriceHistory, ListsChangesAndLettersNewestFirstWithTheDifferencePerYear) {
    QList<ContractEvent> events;
    events.append(
        {1, d("10.02.2026"), costChangedKind(), CostChange{u"480,00"_s, u"540 €"_s}.details(), {}});
    events.append({2, d("12.03.2026"), sentKind(), {}, {}});
    events.append({3,
                   d("01.07.2026"),
                   costChangedKind(),
                   CostChange{u"540 €"_s, u"unbekannt"_s}.details(),
                   {}});
    const QList<ContractLaw::PriceLetter> letters{
        {d("01.03.2027"), d("05.03.2027"), d("01.05.2027"), u"600,00 €"_s}};
    const QList<PriceStep> steps = priceHistory(events, letters);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].day, d("01.05.2027"));
    EXPECT_TRUE(steps[0].announced);
    EXPECT_EQ(steps[0].oldText, u"unbekannt"_s) << "the last price known before the letter";
    EXPECT_FALSE(steps[0].difference);
    EXPECT_FALSE(steps[1].difference);
    EXPECT_EQ(steps[2].day, d("10.02.2026"));
    ASSERT_TRUE(steps[2].difference);
    EXPECT_EQ(differenceText(*steps[2].difference), u"+60,00 €"_s);
    EXPECT_EQ(differenceText(-1250), u"−12,50 €"_s);
    const auto back = CostChange::fromDetails(CostChange{u"a „b“"_s, u""_s}.details());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->oldText, u"a „b“"_s);
}

} // namespace
