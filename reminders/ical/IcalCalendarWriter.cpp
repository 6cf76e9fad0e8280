// The calendar module: the iCalendar text of the calendar export, written by libical.

#include "reminders/CalendarWriter.h"

#include <libical/ical.h>

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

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

class IcalCalendarWriter : public CalendarWriter {
  public:
    IcalCalendarWriter(const QDateTime& stamp, const QList<int>& alarmDays)
        : m_event(icalUtc(stamp), alarmDays) {}

    QByteArray head() const override {
        QByteArray frame;
        appendIcalText(frame, calendarFrame().get());
        return frame.first(frame.lastIndexOf("END:VCALENDAR\r\n"));
    }

    void appendEvent(QByteArray& out, const QByteArray& uid, QDate start, const QByteArray& summary,
                     const QByteArray& description, bool withAlarms) override {
        m_event.appendTo(out, uid, start, summary, description, withAlarms);
    }

  private:
    EventTemplate m_event;
};

} // namespace

extern "C" Q_DECL_EXPORT CalendarWriter* kalvenorMakeCalendarWriter(const QDateTime& stamp,
                                                                    const QList<int>& alarmDays) {
    return new IcalCalendarWriter(stamp, alarmDays);
}
