#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>

#include <memory>

// Writes the iCalendar text of the calendar export: the calendar's head, then one all-day event
// after another, then its end. Made by the calendar module (reminders/ical/), which brings
// libical along and is loaded the first time a calendar is written.
class CalendarWriter {
  public:
    virtual ~CalendarWriter() = default;
    // BEGIN:VCALENDAR up to the calendar's name, without its END line.
    virtual QByteArray head() const = 0;
    // One event; with `withAlarms` it carries a display alarm for each of the alarm days.
    virtual void appendEvent(QByteArray& out, const QByteArray& uid, QDate start,
                             const QByteArray& summary, const QByteArray& description,
                             bool withAlarms) = 0;

    // A writer whose events bear the stamp `stamp` and alarms `alarmDays` days before.
    static std::unique_ptr<CalendarWriter> make(const QDateTime& stamp,
                                                const QList<int>& alarmDays);
};

// The module's entry, by this name.
using MakeCalendarWriter = CalendarWriter* (*)(const QDateTime& stamp, const QList<int>& alarmDays);
inline constexpr char kMakeCalendarWriter[] = "kalvenorMakeCalendarWriter";
