#pragma once

#include "common/FileResult.h"

#include <QList>
#include <QString>

#include <optional>

class ExtrasSettings;

// The user's choices for reminders and the calendar, kept in the extras file. Whether the
// program runs at login or daily is not kept here: the autostart entry and the timer are the
// truth of that.
struct ReminderSettings {
    static constexpr int kDefaultLeadDays = 30;
    static constexpr int kMaxDays = 3650;

    // How far ahead a cancellation date makes a contract due for the reminders.
    int leadDays = kDefaultLeadDays;
    // The calendar's alarms, in days before the cancellation date.
    QList<int> alarmDays{14, 1};
    // Keep kalvenor-termine.ics in the data folder current after every change of the contracts.
    bool calendarFile = false;
    // Show the due contracts when the program starts.
    bool showDueAtStart = false;

    // Values that cannot be read fall back to the defaults.
    static ReminderSettings read(const ExtrasSettings& extras);
    FileResult write(ExtrasSettings& extras) const;

    // "14, 1" → {14, 1}: whole days from 0 to kMaxDays, separated by commas or blanks, each at
    // most once, largest first. An empty text means no alarms; anything else, none.
    static std::optional<QList<int>> parseAlarmDays(const QString& text);
    static QString alarmDaysText(const QList<int>& days);
};
