#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"
#include "lifecycle/SendingWayRules.h"

#include "law/LawFacts.h"
#include "model/ContractRecord.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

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
            event.kind = EventKind::Sent;
            event.way = SendingWay::Letter;
            event.endAsked = end;
        } else if (parts[0] == u"C"_s) {
            event.kind = EventKind::Confirmed;
            event.confirmedEnd = end;
        } else if (parts[0] == u"R"_s) {
            event.kind = EventKind::Refused;
        } else {
            event.kind = EventKind::Ended;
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
    EXPECT_EQ(stateOf(events, d(c.today)).text(DateText::Form::Fixed), QString::fromUtf8(c.text))
        << c.name;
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
                  "bestätigt zum 31.03.2027"},
        StateCase{"the user's own end before the confirmed one",
                  {u"S 02.01.2027 31.03.2027"_s, u"C 09.01.2027 30.04.2027"_s,
                   u"E 15.04.2027"_s},
                  "16.04.2027",
                  "beendet am 15.04.2027"},
        StateCase{"a confirmation after the user's own end decides",
                  {u"S 02.01.2027 31.03.2027"_s, u"E 05.01.2027"_s, u"C 09.01.2027 30.04.2027"_s},
                  "10.01.2027",
                  "bestätigt zum 30.04.2027"}));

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

// The state keeps what it was read from: the way, the confirmation's own end beside the user's.
TEST(CourseState, KeepsTheWayAndBothEnds) {
    QList<ContractEvent> events = eventsOf(
        {u"S 02.01.2027 31.03.2027"_s, u"C 09.01.2027 30.04.2027"_s, u"E 15.04.2027"_s});
    events[0].way = SendingWay::Registered;
    const State state = stateOf(events, d("16.04.2027"));
    EXPECT_EQ(state.way, SendingWay::Registered);
    EXPECT_EQ(state.confirmedEnd, d("30.04.2027"));
    EXPECT_EQ(state.endedByUser, d("15.04.2027"));
    EXPECT_EQ(state.endedOn, d("15.04.2027"));
    EXPECT_TRUE(state.endDiffers()) << "the confirmation named another end than asked for";
}

TEST(CourseEvents, DetailsTextInTheFormGiven) {
    const ContractEvent sent{.kind = EventKind::Sent,
                             .day = d("02.01.2027"),
                             .endAsked = d("31.03.2027"),
                             .way = SendingWay::Button};
    EXPECT_EQ(detailsText(sent, DateText::Form::Fixed),
              u"per Online-Kündigungsbutton, zum 31.03.2027"_s);
    {
        const QLocale desktop;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(detailsText(sent, DateText::Form::Screen),
                  u"per Online-Kündigungsbutton, zum 3/31/2027"_s);
        EXPECT_EQ(detailsText(sent, DateText::Form::Fixed),
                  u"per Online-Kündigungsbutton, zum 31.03.2027"_s);
        QLocale::setDefault(desktop);
    }
    ContractEvent noted = sent;
    noted.way = SendingWay::None;
    noted.note = u"Einwurf selbst"_s;
    EXPECT_EQ(detailsText(noted, DateText::Form::Fixed), u"zum 31.03.2027 – Einwurf selbst"_s);
    EXPECT_EQ(detailsText({.kind = EventKind::Confirmed, .confirmedEnd = d("30.04.2027")},
                          DateText::Form::Fixed),
              u"zum 30.04.2027"_s);
    EXPECT_EQ(detailsText({.kind = EventKind::CostChanged,
                           .previousCost = u"480,00 €"_s,
                           .newCost = u"540,00 €"_s},
                          DateText::Form::Fixed),
              u"„480,00 €“ → „540,00 €“"_s);
    EXPECT_EQ(detailsText({.kind = EventKind::Extended,
                           .previousEnd = d("31.12.2026"),
                           .newEnd = d("31.12.2027")},
                          DateText::Form::Fixed),
              u"Vertragsende 31.12.2026 → 31.12.2027"_s);
    EXPECT_EQ(detailsText({.kind = EventKind::Refused}, DateText::Form::Fixed), QString());
    EXPECT_EQ(detailsText({.note = u"auf 5G Basic"_s, .unknownKind = u"Tarifwechsel"_s},
                          DateText::Form::Fixed),
              u"auf 5G Basic"_s);
}

// The codes are what stores keep: each kind and way has its own, read back to itself.
TEST(CourseEvents, CodesAndTextsReadBackToTheirKind) {
    QSet<QString> codes, texts;
    for (int k = 0; k < int(EventKind::Unknown); ++k) {
        const auto kind = EventKind(k);
        EXPECT_EQ(kindFromCode(kindCode(kind)), kind);
        EXPECT_EQ(kindFromText(kindText(kind)), kind);
        codes.insert(kindCode(kind));
        texts.insert(kindText(kind));
    }
    EXPECT_EQ(codes.size(), int(EventKind::Unknown));
    EXPECT_EQ(texts.size(), int(EventKind::Unknown));
    EXPECT_FALSE(kindFromCode(u"Kündigung versendet"));
    EXPECT_FALSE(kindFromText(u"sent"));
    EXPECT_EQ(kindCode(EventKind::Sent), u"sent"_s);
    for (const SendingWay way : sendingWays()) {
        EXPECT_EQ(wayFromCode(wayCode(way)), way);
        EXPECT_EQ(wayFromText(wayText(way)), way);
    }
    EXPECT_EQ(wayCode(SendingWay::InPerson), u"in-person"_s);
    EXPECT_FALSE(wayFromText(u"Brieftaube"));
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

// A gym on standard terms with its own Kündigungstermin 11.12.2026 (last day of receipt
// 18.12.2026) for the end 09.04.2027; concluded 10.04.2023 its two years' initial term is over
// and it can be cancelled any time, concluded 10.04.2025 the initial term still runs.
struct GymContract {
    ContractRecord record;
    ContractLaw::Facts facts;
    explicit GymContract(const char* concluded) {
        record[ContractField::ContractType] = u"Fitnessstudio"_s;
        record[ContractField::CancelDate] = u"11.12.2026"_s;
        record[ContractField::EndDate] = u"09.04.2027"_s;
        record[ContractField::NoticeDays] = u"28"_s;
        facts.form = ContractLaw::Form::Subscription;
        facts.formConfirmed = true;
        facts.concluded = d(concluded);
        facts.termMonths = 24;
    }
};

struct WayCase {
    const char* name;
    const char* concluded;
    SendingWay way;
    const char* sent;
    const char* endAsked; // "" for none
    const char* followUp;
};

class FollowUpByWay : public ::testing::TestWithParam<WayCase> {};
TEST_P(FollowUpByWay, WaitsAsTheWayAndTheRightMeantAsk) {
    const WayCase& c = GetParam();
    const GymContract gym(c.concluded);
    ContractEvent sent{.id = 1, .kind = EventKind::Sent, .day = d(c.sent), .way = c.way};
    if (*c.endAsked)
        sent.endAsked = d(c.endAsked);
    const State state = stateOf({sent}, d(c.sent));
    EXPECT_EQ(followUpDay(state, gym.record, gym.facts), d(c.followUp)) << c.name;
}
INSTANTIATE_TEST_SUITE_P(
    Rows, FollowUpByWay,
    ::testing::Values(
        // An any-time right has no deadline to miss: sent + 14, not the contract's act-by day.
        WayCase{"any time, to its end", "10.04.2023", SendingWay::Letter, "10.12.2026",
                "17.01.2027", "24.12.2026"},
        WayCase{"any time, no end asked", "10.04.2023", SendingWay::Letter, "10.12.2026", "",
                "24.12.2026"},
        WayCase{"any time by e-mail, as a letter", "10.04.2023", SendingWay::Email, "10.12.2026",
                "17.01.2027", "24.12.2026"},
        WayCase{"any time, but to the contract's own end", "10.04.2023", SendingWay::Letter,
                "10.12.2026", "09.04.2027", "11.12.2026"},
        WayCase{"initial term running: the own deadline", "10.04.2025", SendingWay::Letter,
                "10.12.2026", "17.01.2027", "11.12.2026"},
        WayCase{"initial term running, on the last day of receipt", "10.04.2025",
                SendingWay::Letter, "18.12.2026", "", "11.12.2026"},
        WayCase{"initial term running, the day after it", "10.04.2025", SendingWay::Letter,
                "19.12.2026", "", "02.01.2027"},
        // The button's cancellation is confirmed at once: due the next day, whatever the end.
        WayCase{"button, any time", "10.04.2023", SendingWay::Button, "10.12.2026", "10.01.2027",
                "11.12.2026"},
        WayCase{"button on the last day of receipt", "10.04.2025", SendingWay::Button, "18.12.2026",
                "09.04.2027", "19.12.2026"},
        WayCase{"button at the turn of the year", "10.04.2025", SendingWay::Button, "31.12.2026",
                "", "01.01.2027"},
        WayCase{"letter to 29 February", "10.04.2025", SendingWay::Letter, "15.02.2028", "",
                "29.02.2028"},
        WayCase{"button on 28 February", "10.04.2025", SendingWay::Button, "28.02.2028", "",
                "29.02.2028"},
        WayCase{"button on 29 February", "10.04.2025", SendingWay::Button, "29.02.2028", "",
                "01.03.2028"}));

struct SentEndCase {
    SendingWay way;
    const char* sent;
    const char* end;
};

// The button's cancellation counts as received on sending, without the week's buffer.
class EndWhenSent : public ::testing::TestWithParam<SentEndCase> {};
TEST_P(EndWhenSent, CountsFromTheDayTheWayReachesTheProvider) {
    const SentEndCase& c = GetParam();
    const GymContract gym("10.04.2023");
    EXPECT_EQ(earliestEndWhenSent(gym.record, gym.facts, d(c.sent), c.way), d(c.end))
        << wayText(c.way).toStdString() << " " << c.sent;
}
INSTANTIATE_TEST_SUITE_P(
    Rows, EndWhenSent,
    ::testing::Values(SentEndCase{SendingWay::Button, "10.12.2026", "10.01.2027"},
                      SentEndCase{SendingWay::Letter, "10.12.2026", "17.01.2027"},
                      SentEndCase{SendingWay::Button, "31.01.2027", "28.02.2027"},
                      SentEndCase{SendingWay::Letter, "24.01.2027", "28.02.2027"},
                      SentEndCase{SendingWay::Letter, "25.01.2027", "01.03.2027"},
                      SentEndCase{SendingWay::Button, "29.01.2028", "29.02.2028"},
                      SentEndCase{SendingWay::Button, "31.01.2028", "29.02.2028"},
                      SentEndCase{SendingWay::Button, "01.02.2028", "01.03.2028"}));

TEST(SendingWays, SayWhatToKeepAndWhenOnlyASignedLetterEnds) {
    EXPECT_TRUE(sendingAdvice(SendingWay::Button).contains(u"§312k Abs. 4 BGB"_s));
    EXPECT_TRUE(sendingAdvice(SendingWay::Registered).contains(u"2 AZR 68/24"_s));
    EXPECT_TRUE(sendingAdvice(SendingWay::Fax).contains(u"IX ZR 148/10"_s));
    EXPECT_TRUE(keepingAdvice(SendingWay::Email).contains(u"Antwort des Anbieters"_s));
    EXPECT_TRUE(sendingAdvice(SendingWay::Letter).isEmpty());
    for (const char* type : {"Mietvertrag Wohnung", "Garagenmiete", "Arbeitsvertrag"})
        EXPECT_TRUE(needsSignedLetter(QString::fromUtf8(type))) << type;
    for (const char* type : {"Mietwagen", "Fitnessstudio", ""})
        EXPECT_FALSE(needsSignedLetter(QString::fromUtf8(type))) << type;
}

TEST(PriceHistory, ListsChangesAndLettersNewestFirstWithTheDifferencePerYear) {
    QList<ContractEvent> events;
    events.append({.id = 1,
                   .kind = EventKind::CostChanged,
                   .day = d("10.02.2026"),
                   .previousCost = u"480,00"_s,
                   .newCost = u"540 €"_s});
    events.append({.id = 2, .kind = EventKind::Sent, .day = d("12.03.2026")});
    events.append({.id = 3,
                   .kind = EventKind::CostChanged,
                   .day = d("01.07.2026"),
                   .previousCost = u"540 €"_s,
                   .newCost = u"unbekannt"_s});
    const QList<ContractLaw::PriceLetter> letters{
        {d("01.03.2027"), d("05.03.2027"), d("01.05.2027"), Cents(60000)}};
    const QList<PriceStep> steps = priceHistory(events, letters, u"unbekannt"_s);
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
    EXPECT_EQ(steps[0].newText, u"600,00 €"_s);
}

// A letter's price counts from the day it applies, taken into "Kosten/Jahr" or not; a change
// saved later counts from its own day. The history shows each step once with what it replaced.
TEST(PriceHistory, ALettersPriceCountsFromTheDayItAppliesWhetherOrNotItWasTakenOver) {
    const ContractLaw::PriceLetter letter{d("10.12.2026"), d("15.12.2026"), d("01.02.2027"),
                                          Cents(54000)};
    const auto changed = [](const char* day, const char* from, const char* to) {
        return ContractEvent{.kind = EventKind::CostChanged,
                             .day = d(day),
                             .previousCost = QString::fromUtf8(from),
                             .newCost = QString::fromUtf8(to)};
    };
    const struct {
        const char* what;
        QString stored; // "Kosten/Jahr" in the contract file
        QList<ContractEvent> events;
        QString before, from; // the cost on 31.01.2027 and on 01.02.2027
        QString shown;        // the price history, newest first: day old → new difference
    } cases[] = {
        {"not taken over",
         u"480,00"_s,
         {},
         u"480,00"_s,
         u"540,00 €"_s,
         u"01.02.2027 480,00 → 540,00 € +60,00 €"_s},
        // Taken over when it was recorded: the change is dated the day the letter applies.
        {"taken over",
         u"540,00"_s,
         {changed("01.02.2027", "480,00", "540,00")},
         u"480,00"_s,
         u"540,00 €"_s,
         u"01.02.2027 480,00 → 540,00 € +60,00 €"_s},
        // Typed in by hand after it applied: no second increase.
        {"typed in later",
         u"540"_s,
         {changed("03.02.2027", "480,00", "540")},
         u"480,00"_s,
         u"540,00 €"_s,
         u"01.02.2027 480,00 → 540,00 € +60,00 €"_s},
        // A change typed before the letter applies counts until then.
        {"changed before",
         u"500,00"_s,
         {changed("20.12.2026", "480,00", "500,00")},
         u"500,00"_s,
         u"540,00 €"_s,
         u"01.02.2027 500,00 → 540,00 € +40,00 € | 20.12.2026 480,00 → 500,00 +20,00 €"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(costOn(c.events, {letter}, c.stored, d("31.01.2027")), c.before);
        EXPECT_EQ(costOn(c.events, {letter}, c.stored, d("01.02.2027")), c.from);
        QStringList shown;
        for (const PriceStep& step : priceHistory(c.events, {letter}, c.stored)) {
            shown.append(step.day.toString(u"dd.MM.yyyy"_s) + u' ' + step.oldText + u" → "_s +
                         step.newText + u' ' +
                         (step.difference ? differenceText(*step.difference) : QString()));
        }
        EXPECT_EQ(shown.join(u" | "_s), c.shown);
    }
    // A change after the letter applied counts from its day, and against the letter's price.
    const QList<ContractEvent> lower{changed("01.03.2027", "480,00", "520,00")};
    EXPECT_EQ(costOn(lower, {letter}, u"520,00"_s, d("15.02.2027")), u"540,00 €"_s);
    EXPECT_EQ(costOn(lower, {letter}, u"520,00"_s, d("01.03.2027")), u"520,00"_s);
    EXPECT_EQ(differenceText(*priceHistory(lower, {letter}, u"520,00"_s)[0].difference),
              u"−20,00 €"_s);
    // A letter without a price leaves the price as it is.
    const ContractLaw::PriceLetter unpriced{d("10.12.2026"), d("15.12.2026"), d("01.02.2027"), {}};
    EXPECT_EQ(costOn({}, {unpriced}, u"480,00"_s, d("01.02.2027")), u"480,00"_s);
    EXPECT_EQ(priceHistory({}, {unpriced}, u"480,00"_s)[0].oldText, u"480,00"_s);
}

} // namespace

namespace {

// The help page gives each way's source and the words that make a contract one for a signed
// letter only.
TEST(SendingWays, TheHelpPageGivesEachSource) {
    QFile page(QStringLiteral(KALVENOR_SOURCE_DIR "/info/help/rechtslage.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    for (const char* source : {"§312k Abs. 4 BGB", "BAG, Urteil vom 30.01.2025, 2 AZR 68/24",
                               "BGH, Beschluss vom 21.07.2011, IX ZR 148/10", "§568 Abs. 1 BGB",
                               "§623 BGB", "Auslieferungsbeleg", "keine Rechtsberatung"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(source))) << source;
    for (const QString& word : signedLetterKeywords())
        EXPECT_TRUE(text.contains(word)) << word.toStdString();
}

} // namespace

namespace {

// A withdrawal sent makes the contract "widerrufen" and is followed up when the trader's 14
// days to refund have passed; a confirmation ends the wait.
TEST(Withdrawal, IsAStateOfItsOwnFollowedUpForTheRefund) {
    ContractRecord record;
    record[ContractField::ContractType] = u"Streaming"_s;
    record[ContractField::CancelDate] = u"16.12.2026"_s;
    record[ContractField::EndDate] = u"31.12.2027"_s;
    const ContractEvent withdrawn{
        .id = 1, .kind = EventKind::Withdrawn, .day = d("20.12.2026"), .way = SendingWay::Email};
    const State state = stateOf({withdrawn}, d("21.12.2026"));
    EXPECT_FALSE(state.runs());
    EXPECT_EQ(state.text(DateText::Form::Fixed), u"widerrufen am 20.12.2026 – Bestätigung fehlt"_s);
    EXPECT_EQ(state.statusWord(), u"widerrufen"_s);
    // The contract's own act-by day (16.12.) is no deadline for it.
    EXPECT_EQ(followUpDay(state, record, ContractLaw::Facts()), d("03.01.2027"));
    EXPECT_EQ(detailsText(withdrawn, DateText::Form::Fixed), u"per E-Mail"_s);
    const ContractEvent confirmed{.id = 2, .kind = EventKind::Confirmed, .day = d("22.12.2026")};
    EXPECT_FALSE(followUpDay(stateOf({withdrawn, confirmed}, d("23.12.2026")), record,
                             ContractLaw::Facts())
                     .isValid());
}

} // namespace
