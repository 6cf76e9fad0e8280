#include "reminders/ReminderSettings.h"

#include "settings/ExtrasSettings.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString kGroup = u"Reminders"_s;
const QString kLeadDays = u"LeadDays"_s;
const QString kAlarmDays = u"AlarmDays"_s;
const QString kCalendarFile = u"CalendarFile"_s;
const QString kShowDueAtStart = u"ShowDueAtStart"_s;

std::optional<int> dayCount(const QString& text) {
    bool ok = false;
    const int days = text.trimmed().toInt(&ok, 10);
    if (!ok || days < 0 || days > ReminderSettings::kMaxDays)
        return std::nullopt;
    return days;
}

bool flag(const ExtrasSettings& extras, const QString& key) {
    return extras.value(kGroup, key) == u"true"_s;
}

QString flagText(bool on) {
    return on ? u"true"_s : u"false"_s;
}
} // namespace

ReminderSettings ReminderSettings::read(const ExtrasSettings& extras) {
    ReminderSettings settings;
    if (const std::optional<int> lead = dayCount(extras.value(kGroup, kLeadDays)))
        settings.leadDays = *lead;
    if (extras.contains(kGroup, kAlarmDays)) {
        if (const auto alarms = parseAlarmDays(extras.value(kGroup, kAlarmDays)))
            settings.alarmDays = *alarms;
    }
    settings.calendarFile = flag(extras, kCalendarFile);
    settings.showDueAtStart = flag(extras, kShowDueAtStart);
    return settings;
}

FileResult ReminderSettings::write(ExtrasSettings& extras) const {
    return extras.setValues(kGroup, {{kLeadDays, QString::number(leadDays)},
                                     {kAlarmDays, alarmDaysText(alarmDays)},
                                     {kCalendarFile, flagText(calendarFile)},
                                     {kShowDueAtStart, flagText(showDueAtStart)}});
}

std::optional<QList<int>> ReminderSettings::parseAlarmDays(const QString& text) {
    static const QRegularExpression separators(u"[,;\\s]+"_s);
    QList<int> days;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        const std::optional<int> day = dayCount(part);
        if (!day)
            return std::nullopt;
        if (!days.contains(*day))
            days.append(*day);
    }
    std::sort(days.begin(), days.end(), std::greater<>());
    return days;
}

QString ReminderSettings::alarmDaysText(const QList<int>& days) {
    QStringList parts;
    for (int day : days)
        parts.append(QString::number(day));
    return parts.join(u", "_s);
}
