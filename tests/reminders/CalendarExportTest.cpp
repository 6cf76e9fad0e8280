#include "reminders/CalendarExport.h"

#include "book/ContractIdentity.h"
#include "law/LawFacts.h"
#include "model/ContractEvent.h"
#include "model/ContractRecord.h"
#include "support/QtPrinters.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 12, 15);

QString lineOf(const QString& company, const QString& number, const QString& cancel,
               const QString& type = u"Strom"_s) {
    ContractRecord record;
    record[ContractField::Company] = company;
    record[ContractField::Email] = u"kuendigung@example.de"_s;
    record[ContractField::ContractType] = type;
    record[ContractField::ContractNo] = number;
    record[ContractField::CancelDate] = cancel;
    record[ContractField::EndDate] = u"31.03.2027"_s;
    record[ContractField::NoticeDays] = u"90"_s;
    record[ContractField::Phone] = u"030 1234"_s;
    return record.toLine();
}

// One event of the calendar as libical reads it back.
struct Event {
    QString uid;
    QDate start;
    QString summary;
    QString description;
    QStringList alarmTriggers;
    QList<int> alarmDaysBefore; // as libical reads the triggers back
};

QList<Event> parsedEvents(const QByteArray& text) {
    icalcomponent* calendar = icalparser_parse_string(text.constData());
    EXPECT_NE(calendar, nullptr);
    QList<Event> events;
    if (!calendar)
        return events;
    icalproperty* version = icalcomponent_get_first_property(calendar, ICAL_VERSION_PROPERTY);
    EXPECT_EQ(QByteArray(version ? icalproperty_get_version(version) : ""), "2.0");
    icalproperty* prodid = icalcomponent_get_first_property(calendar, ICAL_PRODID_PROPERTY);
    EXPECT_TRUE(
        QByteArray(prodid ? icalproperty_get_prodid(prodid) : "").startsWith("-//Kalvenor//"));
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        Event event;
        event.uid = QString::fromUtf8(icalcomponent_get_uid(e));
        const icaltimetype start = icalcomponent_get_dtstart(e);
        EXPECT_TRUE(start.is_date);
        event.start = QDate(start.year, start.month, start.day);
        event.summary = QString::fromUtf8(icalcomponent_get_summary(e));
        event.description = QString::fromUtf8(icalcomponent_get_description(e));
        EXPECT_FALSE(icaltime_is_null_time(icalcomponent_get_dtstamp(e)));
        for (icalcomponent* a = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT); a;
             a = icalcomponent_get_next_component(e, ICAL_VALARM_COMPONENT)) {
            icalproperty* action = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
            EXPECT_EQ(icalproperty_get_action(action), ICAL_ACTION_DISPLAY);
            icalproperty* trigger = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
            const icaldurationtype duration = icalproperty_get_trigger(trigger).duration;
            event.alarmTriggers.append(
                QString::fromUtf8(icaldurationtype_as_ical_string(duration)));
            event.alarmDaysBefore.append(-icaldurationtype_as_int(duration) / (24 * 3600));
        }
        events.append(event);
    }
    icalcomponent_free(calendar);
    return events;
}

QByteArray calendarOf(const QStringList& lines, QList<int> alarms = {14, 1}) {
    return CalendarExport::calendarText(
        LineStore::fromLines(lines),
        {kToday, QDateTime(kToday, QTime(8, 30), Qt::UTC), std::move(alarms), false});
}

TEST(CalendarExport, OneAllDayEventPerValidDateAlarmsOnlyFromTodayOn) {
    const QByteArray text = calendarOf({
        lineOf(u"Stadtwerke"_s, u"K-1"_s, u"24.12.2026"_s),
        lineOf(u"Ohne Datum"_s, u"X"_s, u""_s),
        lineOf(u"Unlesbar"_s, u"Y"_s, u"31.02.2027"_s),
        lineOf(u"Heute"_s, u"H"_s, u"15.12.2026"_s),
        lineOf(u"Vorbei"_s, u"V"_s, u"14.12.2026"_s),
        lineOf(u"Kurz"_s, u"Z"_s, u"05.01.27"_s),
    });
    const QList<Event> events = parsedEvents(text);
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events[0].start, QDate(2026, 12, 24));
    EXPECT_EQ(events[0].summary, u"Kündigungstermin: Strom – Stadtwerke"_s);
    EXPECT_EQ(events[0].description,
              u"Vertragsnummer: K-1\nVertragsende: 31.03.2027\nKündigungsfrist: 90 Tage\n"
              "Telefon: 030 1234\nE-Mail: kuendigung@example.de"_s);
    EXPECT_EQ(events[0].alarmTriggers.size(), 2);
    EXPECT_EQ(events[1].start, kToday);
    EXPECT_EQ(events[1].alarmTriggers.size(), 2);
    EXPECT_EQ(events[2].start, QDate(2026, 12, 14));
    EXPECT_TRUE(events[2].alarmTriggers.isEmpty()); // past: a calendar would fire it as missed
    EXPECT_EQ(events[3].start, QDate(2027, 1, 5));
}

TEST(CalendarExport, AlarmsFollowTheChosenLeadTimes) {
    const QList<Event> events =
        parsedEvents(calendarOf({lineOf(u"A"_s, u"1"_s, u"24.12.2026"_s)}, {30, 7, 0}));
    ASSERT_EQ(events.size(), 1);
    ASSERT_EQ(events[0].alarmTriggers.size(), 3);
    QList<int> days = events[0].alarmDaysBefore;
    std::sort(days.begin(), days.end());
    EXPECT_EQ(days, QList<int>({0, 7, 30})) << events[0].alarmTriggers.join(u' ').toStdString();
    EXPECT_TRUE(parsedEvents(calendarOf({lineOf(u"A"_s, u"1"_s, u"24.12.2026"_s)}, {}))[0]
                    .alarmTriggers.isEmpty());
}

TEST(CalendarExport, TextIsEscapedFoldedAndComesBackUnchanged) {
    const QString company = u"Müller; Meier, Schulze \\ Söhne – Ein sehr langer Firmenname, der "
                            "über die Zeilenlänge hinausgeht äöüß"_s;
    const QByteArray text = calendarOf({lineOf(company, u"A;1,2\\3"_s, u"24.12.2026"_s)});
    const QList<Event> events = parsedEvents(text);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].summary, u"Kündigungstermin: Strom – "_s + company);
    EXPECT_TRUE(events[0].description.startsWith(u"Vertragsnummer: A;1,2\\3\nVertragsende"_s));

    EXPECT_TRUE(text.contains("\\;")) << "';' escaped";
    EXPECT_TRUE(text.contains("\\,")) << "',' escaped";
    EXPECT_TRUE(text.contains("\\\\")) << "'\\' escaped";
    EXPECT_TRUE(text.contains("\\n")) << "line breaks escaped";
    ASSERT_TRUE(text.endsWith("\r\n"));
    const QList<QByteArray> lines = text.chopped(1).split(QChar(10).toLatin1());
    bool folded = false;
    for (const QByteArray& line : lines) {
        ASSERT_TRUE(line.endsWith('\r')) << "every line ends with CR LF";
        EXPECT_LE(line.size() - 1, 75) << line.toStdString();
        folded = folded || line.startsWith(' ');
        // A fold never splits a character: each physical line is valid UTF-8 on its own.
        EXPECT_EQ(QString::fromUtf8(line).toUtf8(), line);
    }
    EXPECT_TRUE(folded);
}

TEST(CalendarExport, UidsStayTheSameAcrossExportsAndDifferForTheSamePair) {
    const QStringList lines{lineOf(u"Stadtwerke"_s, u"K-1"_s, u"24.12.2026"_s),
                            lineOf(u" Stadtwerke "_s, u"K-1"_s, u"02.01.2027"_s, u"Gas"_s),
                            lineOf(u"Andere"_s, u"K-1"_s, u"03.01.2027"_s)};
    const QList<Event> first = parsedEvents(calendarOf(lines));
    ASSERT_EQ(first.size(), 3);
    EXPECT_NE(first[0].uid, first[1].uid);
    EXPECT_NE(first[0].uid, first[2].uid);
    EXPECT_NE(first[1].uid, first[2].uid);
    // A contract added in front of them, with a different pair, changes none of them.
    const QList<Event> again =
        parsedEvents(calendarOf(QStringList{lineOf(u"Neu"_s, u"N"_s, u"04.01.2027"_s)} + lines));
    ASSERT_EQ(again.size(), 4);
    EXPECT_EQ(again[1].uid, first[0].uid);
    EXPECT_EQ(again[2].uid, first[1].uid);
    EXPECT_EQ(again[3].uid, first[2].uid);
}

TEST(CalendarExport, NoContractsIsAnEmptyButValidCalendar) {
    EXPECT_TRUE(parsedEvents(calendarOf({})).isEmpty());
}

// A cancellation without confirmation is followed up on its day; a day that has passed stands
// on today, where it is still to be done, without alarms.
TEST(CalendarExport, AFollowUpWhoseDayHasPassedStandsOnToday) {
    ContractLaw::FactsByKey law;
    const auto sent = [&law](const char16_t* company, QDate day) {
        ContractLaw::Facts facts;
        ContractEvent event;
        event.kind = EventKind::Sent;
        event.day = day;
        event.endAsked = QDate(2027, 3, 31);
        event.way = SendingWay::Letter;
        facts.course.append(event);
        law.insert(ContractIdentity{QString::fromUtf16(company), u"1"_s, 1}.key(), facts);
    };
    sent(u"Lange her", QDate(2026, 11, 1)); // followed up on 15.11.2026
    sent(u"Gerade", QDate(2026, 12, 10));   // followed up after today
    const QList<Event> events = parsedEvents(CalendarExport::calendarText(
        LineStore::fromLines({lineOf(u"Lange her"_s, u"1"_s, u"31.12.2026"_s),
                              lineOf(u"Gerade"_s, u"1"_s, u"31.12.2026"_s)}),
        {kToday, QDateTime(kToday, QTime(8, 30), Qt::UTC), {14, 1}, false, law}));
    ASSERT_EQ(events.size(), 2);
    EXPECT_TRUE(events[0].summary.startsWith(u"Kündigungsbestätigung fehlt"_s));
    EXPECT_EQ(events[0].start, kToday);
    EXPECT_TRUE(events[0].alarmTriggers.isEmpty());
    EXPECT_GT(events[1].start, kToday);
    EXPECT_FALSE(events[1].alarmTriggers.isEmpty());
}

// The next insurance year end in reach (§11 Abs. 4 VVG) is an event on its day to act by, its
// days written in the fixed form whatever the desktop; a contract its confirmed form lets the
// user cancel any time gets no event for its own date, one with a suggested form keeps it.
TEST(CalendarExport, TheNextInsuranceYearInReachIsAnEventAndAnAnyTimeContractHasNoDateOfItsOwn) {
    ContractRecord hausrat;
    hausrat[ContractField::Company] = u"Hausrat AG"_s;
    hausrat[ContractField::ContractType] = u"Hausratversicherung"_s;
    hausrat[ContractField::ContractNo] = u"H-1"_s;
    hausrat[ContractField::StartDate] = u"24.03.2020"_s;
    hausrat[ContractField::EndDate] = u"23.03.2030"_s;
    hausrat[ContractField::NoticeDays] = u"92"_s;
    hausrat[ContractField::CancelDate] = u"14.12.2029"_s;
    ContractLaw::Facts insurance;
    insurance.form = ContractLaw::Form::Insurance;
    insurance.formConfirmed = true;
    insurance.concluded = QDate(2020, 3, 24);
    insurance.termMonths = 120;
    ContractLaw::Facts gym;
    gym.form = ContractLaw::Form::Subscription;
    gym.formConfirmed = true;
    gym.concluded = QDate(2023, 4, 10);
    gym.termMonths = 24;
    ContractLaw::Facts suggestedGym = gym;
    suggestedGym.formConfirmed = false;
    const ContractLaw::FactsByKey law{
        {ContractIdentity{u"Hausrat AG"_s, u"H-1"_s, 1}.key(), insurance},
        {ContractIdentity{u"Kraftwerk"_s, u"G-1"_s, 1}.key(), gym},
        {ContractIdentity{u"Vorschlag"_s, u"G-2"_s, 1}.key(), suggestedGym}};
    const LineStore lines =
        LineStore::fromLines({hausrat.toLine(), lineOf(u"Kraftwerk"_s, u"G-1"_s, u"24.12.2026"_s),
                              lineOf(u"Vorschlag"_s, u"G-2"_s, u"24.12.2026"_s)});
    const auto eventsOn = [&](QDate today) {
        return parsedEvents(CalendarExport::calendarText(
            lines, {today, QDateTime(today, QTime(8, 30), Qt::UTC), {14, 1}, false, law}));
    };
    const ContractIdentity identity{u"Hausrat AG"_s, u"H-1"_s, 1};

    // Received today + 7 = 23.12.2026, the seventh year's last day: still in reach.
    QList<Event> events = eventsOn(QDate(2026, 12, 16));
    ASSERT_EQ(events.size(), 3) << "the year end, Hausrat's own date, the suggested gym's";
    EXPECT_EQ(events[0].uid, CalendarExport::insuranceYearUid(identity, QDate(2027, 3, 23)));
    EXPECT_EQ(events[0].start, QDate(2026, 12, 16));
    EXPECT_EQ(events[0].summary,
              u"Kündigung zum Ende des Versicherungsjahres: Hausratversicherung – Hausrat AG"_s);
    EXPECT_TRUE(events[0].description.contains(u"(§11 Abs. 4 VVG)"_s));
    EXPECT_TRUE(events[0].description.contains(u"Ende des Versicherungsjahres: 23.03.2027\n"_s))
        << events[0].description.toStdString();
    EXPECT_TRUE(events[0].description.contains(u"Eingang beim Anbieter spätestens: 23.12.2026"_s));
    EXPECT_EQ(events[0].alarmDaysBefore, QList<int>({14, 1}));
    EXPECT_EQ(events[1].uid, CalendarExport::eventUid(identity));
    EXPECT_EQ(events[2].uid, CalendarExport::eventUid({u"Vorschlag"_s, u"G-2"_s, 1}));

    // A day later only the eighth year is in reach: one event, for it alone.
    events = eventsOn(QDate(2026, 12, 17));
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].uid, CalendarExport::insuranceYearUid(identity, QDate(2028, 3, 23)));
    EXPECT_EQ(events[0].start, QDate(2027, 12, 16));
    EXPECT_TRUE(events[0].description.contains(u"Eingang beim Anbieter spätestens: 23.12.2027"_s));
}

} // namespace
