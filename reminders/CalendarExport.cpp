#include "reminders/CalendarExport.h"

#include "lifecycle/CancellationCourse.h"
#include "model/YearRoll.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "model/DeadlineRules.h"
#include "reminders/DueContracts.h"

#include <QCryptographicHash>
#include <QHash>

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// libical takes C strings: a NUL inside a field would cut it short.
QByteArray utf8(QString text) {
    text.replace(QChar(0), u' ');
    return text.toUtf8();
}

icaltimetype icalDate(QDate date) {
    icaltimetype time = icaltime_null_date();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    return time;
}

icaltimetype icalUtc(const QDateTime& stamp) {
    return icaltime_from_timet_with_zone(stamp.toSecsSinceEpoch(), 0,
                                         icaltimezone_get_utc_timezone());
}

QString noticeText(const QString& notice) {
    const std::optional<int> days = DeadlineRules::parseDays(notice);
    if (!days)
        return notice;
    return *days == 1 ? u"1 Tag"_s : u"%1 Tage"_s.arg(*days);
}

// One line per field the contract has: number, end, notice period, phone, mail, web.
QString description(const ContractRecord& record) {
    QStringList lines;
    lines.reserve(6);
    const auto add = [&](const QString& caption, const QString& value) {
        if (!value.isEmpty())
            lines.append(caption + value);
    };
    const auto field = [&](ContractField f) { return ControlFreeLine(TrimText(record[f])); };
    add(u"Vertragsnummer: "_s, field(ContractField::ContractNo));
    add(u"Vertragsende: "_s, field(ContractField::EndDate));
    add(u"Kündigungsfrist: "_s, noticeText(field(ContractField::NoticeDays)));
    add(u"Telefon: "_s, field(ContractField::Phone));
    add(u"E-Mail: "_s, field(ContractField::Email));
    add(u"Web: "_s, field(ContractField::Web));
    return lines.join(u'\n');
}

void appendIcalText(QByteArray& out, icalcomponent* component) {
    char* text = icalcomponent_as_ical_string_r(component);
    out.append(text);
    std::free(text);
}

icalcomponent* displayAlarm(int daysBefore, icalproperty* text) {
    icaltriggertype trigger;
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    trigger.duration.days = unsigned(daysBefore);
    trigger.duration.is_neg = daysBefore > 0 ? 1 : 0;
    return icalcomponent_vanew(ICAL_VALARM_COMPONENT, icalproperty_new_action(ICAL_ACTION_DISPLAY),
                               icalproperty_new_trigger(trigger), text, nullptr);
}

// One event with its alarms, built once and filled anew for each contract, so that libical
// only has to write it: building the components is half of its time per event.
class EventTemplate {
  public:
    EventTemplate(icaltimetype stamp, const QList<int>& alarmDays)
        : m_uid(icalproperty_new_uid("")), m_start(icalproperty_new_dtstart(icaltime_null_date())),
          m_summary(icalproperty_new_summary("")), m_description(icalproperty_new_description("")),
          m_event(icalcomponent_vanew(ICAL_VEVENT_COMPONENT, m_uid, icalproperty_new_dtstamp(stamp),
                                      m_start, m_summary, m_description,
                                      icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT), nullptr)) {
        for (int days : alarmDays) {
            icalproperty* text = icalproperty_new_description("");
            m_alarmTexts.append(text);
            m_alarms.append(displayAlarm(days, text));
            icalcomponent_add_component(m_event.get(), m_alarms.last());
        }
    }
    EventTemplate(const EventTemplate&) = delete;
    EventTemplate& operator=(const EventTemplate&) = delete;
    ~EventTemplate() { setAlarms(true); } // the event frees the alarms it holds

    void appendTo(QByteArray& out, const QByteArray& uid, QDate start, const QByteArray& summary,
                  const QByteArray& description, bool withAlarms) {
        icalproperty_set_uid(m_uid, uid.constData());
        icalproperty_set_dtstart(m_start, icalDate(start));
        icalproperty_set_summary(m_summary, summary.constData());
        icalproperty_set_description(m_description, description.constData());
        setAlarms(withAlarms);
        for (icalproperty* alarmText : std::as_const(m_alarmTexts))
            icalproperty_set_description(alarmText, summary.constData());
        appendIcalText(out, m_event.get());
    }

  private:
    void setAlarms(bool attached) {
        if (attached == m_alarmsAttached)
            return;
        for (icalcomponent* alarm : std::as_const(m_alarms)) {
            if (attached)
                icalcomponent_add_component(m_event.get(), alarm);
            else
                icalcomponent_remove_component(m_event.get(), alarm);
        }
        m_alarmsAttached = attached;
    }

    icalproperty* m_uid;
    icalproperty* m_start;
    icalproperty* m_summary;
    icalproperty* m_description;
    Component m_event;
    QList<icalcomponent*> m_alarms;
    QList<icalproperty*> m_alarmTexts;
    bool m_alarmsAttached = true;
};

// The calendar's head: PRODID, VERSION, CALSCALE and its name.
Component calendarFrame() {
    Component calendar(icalcomponent_vanew(
        ICAL_VCALENDAR_COMPONENT,
        icalproperty_new_prodid("-//Kalvenor//Kalvenor " KALVENOR_VERSION "//DE"),
        icalproperty_new_version("2.0"), icalproperty_new_calscale("GREGORIAN"), nullptr));
    icalproperty* name = icalproperty_new_x("Kalvenor: Kündigungstermine");
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), name);
    return calendar;
}

// The day to act by before a free trial turns into a paid contract.
void appendTrialEvent(QByteArray& text, EventTemplate& event, const QString& uid,
                      const ContractLaw::Deadline& trial, const ContractRecord& record,
                      QDate today) {
    const QString company = TrimText(record[ContractField::Company]);
    const QByteArray summary = utf8(ControlFreeLine(
        u"Probezeit endet: %1 – %2"_s.arg(TrimText(record[ContractField::ContractType]), company)));
    const QString details = trial.ruleText() + u"\nEingang beim Anbieter spätestens: "_s +
                            DateText::format(trial.lastReceipt) + u'\n' + description(record);
    event.appendTo(text, utf8(uid), trial.actBy(), summary, utf8(details), trial.actBy() >= today);
}

} // namespace

namespace CalendarExport {

QString eventUid(const ContractIdentity& identity) {
    const QByteArray key = (identity.company + u'\x1f' + identity.contractNo).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return u"%1-%2@kalvenor"_s.arg(QString::fromLatin1(hash.left(32))).arg(identity.ordinal);
}

QString specialRightUid(const ContractIdentity& identity, QDate letterDate) {
    QString uid = eventUid(identity);
    return uid.insert(uid.indexOf(u'@'), u"-preis-"_s + letterDate.toString(u"yyyyMMdd"_s));
}

QString trialUid(const ContractIdentity& identity) {
    QString uid = eventUid(identity);
    return uid.insert(uid.indexOf(u'@'), u"-probezeit"_s);
}

QString withdrawalUid(const ContractIdentity& identity) {
    QString uid = eventUid(identity);
    return uid.insert(uid.indexOf(u'@'), u"-widerruf"_s);
}

QString followUpUid(const ContractIdentity& identity) {
    QString uid = eventUid(identity);
    return uid.insert(uid.indexOf(u'@'), u"-bestaetigung"_s);
}

QByteArray calendarText(const LineStore& lines, const Request& request) {
    // Each event is written and freed on its own, between the calendar's head and its end: the
    // whole calendar never stands in memory twice, as tree and as text.
    QByteArray frame;
    appendIcalText(frame, calendarFrame().get());
    const QByteArray end = "END:VCALENDAR\r\n";
    QByteArray text;
    text.reserve(frame.size() + lines.count() * 640); // about what an event with two alarms takes
    text += QByteArrayView(frame).first(frame.lastIndexOf(end));

    EventTemplate event(icalUtc(request.stamp), request.alarmDays);
    const DateText::Reader readDate(request.today);
    ContractIdentities identities;
    Reminders::LawOfContracts lawOf(request.law, request.today);
    for (qsizetype i = 0; i < lines.count(); ++i) {
        ContractRecord record = ContractRecord::fromLine(lines.line(i));
        const QString company = TrimText(record[ContractField::Company]);
        const QString contractNo = TrimText(record[ContractField::ContractNo]);
        const ContractIdentity identity = identities.next(company, contractNo);
        const auto stored = request.law.constFind(identity.key());
        const ContractLaw::Facts* facts = stored == request.law.cend() ? nullptr : &*stored;
        if (facts && !facts->course.isEmpty()) {
            // A cancelled contract has only its follow-up left: the day to ask the provider
            // for the confirmation that has not come.
            const ContractLife::State state = ContractLife::stateOf(facts->course, request.today);
            if (!state.runs()) {
                const QDate day = ContractLife::followUpDay(state, record, *facts);
                if (day.isValid()) {
                    const QByteArray summary =
                        utf8(ControlFreeLine(u"Kündigungsbestätigung fehlt: %1 – %2"_s.arg(
                            TrimText(record[ContractField::ContractType]), company)));
                    const QString details = u"Kündigung versendet am %1 – ohne Bestätigung "
                                            "kündigen Sie erneut auf einem anderen Weg.\n"_s.arg(
                                                DateText::format(state.sentOn)) +
                                            description(record);
                    // A day that has passed is still to be acted on: it stands on today,
                    // without the alarms a calendar would fire as missed.
                    event.appendTo(text, utf8(followUpUid(identity)), std::max(day, request.today),
                                   summary, utf8(details), day >= request.today);
                }
                continue;
            }
        }
        if (request.autoExtend)
            rollToThisYear(record, request.today);
        if (facts) {
            if (const auto withdrawal = ContractLaw::withdrawalRight(
                    *facts, record[ContractField::ContractType]);
                withdrawal && withdrawal->lastDay >= request.today) {
                const QByteArray summary = utf8(ControlFreeLine(u"Widerrufsfrist endet: %1 – %2"_s.arg(
                    TrimText(record[ContractField::ContractType]), company)));
                event.appendTo(text, utf8(withdrawalUid(identity)), withdrawal->lastDay, summary,
                               utf8(withdrawal->ruleText() + u'\n' + description(record)), true);
            }
        }
        if (const auto law = lawOf.assess(record, facts)) {
            for (const ContractLaw::Deadline& deadline : law->deadlines) {
                if (deadline.kind == ContractLaw::Deadline::Kind::Trial) {
                    appendTrialEvent(text, event, trialUid(identity), deadline, record,
                                     request.today);
                    continue;
                }
                if (deadline.kind != ContractLaw::Deadline::Kind::PriceChange)
                    continue;
                const QByteArray summary =
                    utf8(ControlFreeLine(u"Sonderkündigung nach Preisänderung: %1 – %2"_s.arg(
                        TrimText(record[ContractField::ContractType]), company)));
                const QString details =
                    deadline.ruleText() + u"\nEingang beim Anbieter spätestens: "_s +
                    DateText::format(deadline.lastReceipt) + u'\n' + description(record);
                event.appendTo(text, utf8(specialRightUid(identity, deadline.priceLetter)),
                               deadline.actBy(), summary, utf8(details),
                               deadline.actBy() >= request.today);
            }
        }
        const QDate cancel = readDate(TrimText(record[ContractField::CancelDate]));
        if (!cancel.isValid())
            continue;

        const QByteArray summary = utf8(ControlFreeLine(u"Kündigungstermin: %1 – %2"_s.arg(
            TrimText(record[ContractField::ContractType]), company)));
        // A past event gets no alarm: calendars would fire it at once as missed.
        event.appendTo(text, utf8(eventUid(identity)), cancel, summary, utf8(description(record)),
                       cancel >= request.today);
    }
    text += end;
    return text;
}

} // namespace CalendarExport
