#include "reminders/ReminderSettings.h"
#include "reminders/LoginAutostart.h"
#include "reminders/ReminderNotice.h"
#include "settings/ExtrasSettings.h"
#include "support/TempFolder.h"
#include "support/GermanDesktop.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ReminderSettings, AlarmDaysAreReadAsWholeDaysLargestFirst) {
    const struct {
        QString text;
        std::optional<QList<int>> days;
    } cases[] = {
        {u"14, 1"_s, QList<int>{14, 1}}, {u"1 14;7"_s, QList<int>{14, 7, 1}},
        {u" 3,3 "_s, QList<int>{3}},     {u""_s, QList<int>{}},
        {u"0"_s, QList<int>{0}},         {u"3650"_s, QList<int>{3650}},
        {u"3651"_s, std::nullopt},       {u"-1"_s, std::nullopt},
        {u"14, eins"_s, std::nullopt},   {u"1.5"_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReminderSettings::parseAlarmDays(c.text), c.days) << c.text.toStdString();
}

TEST(ReminderSettings, KeptInTheExtrasAndDefaultsForWhatCannotBeRead) {
    const TempFolder folder;
    ExtrasSettings extras(folder.path(u"extras.ini"_s));
    const ReminderSettings defaults = ReminderSettings::read(extras);
    EXPECT_EQ(defaults.leadDays, 30);
    EXPECT_EQ(defaults.alarmDays, QList<int>({14, 1}));
    EXPECT_FALSE(defaults.calendarFile);
    EXPECT_FALSE(defaults.showDueAtStart);

    ReminderSettings chosen;
    chosen.leadDays = 45;
    chosen.alarmDays = {};
    chosen.calendarFile = true;
    chosen.showDueAtStart = true;
    ASSERT_TRUE(chosen.write(extras));
    ExtrasSettings again(extras.filePath());
    ASSERT_TRUE(again.read().result);
    const ReminderSettings read = ReminderSettings::read(again);
    EXPECT_EQ(read.leadDays, 45);
    EXPECT_EQ(read.alarmDays, QList<int>()); // no alarms is a choice, not a missing value
    EXPECT_TRUE(read.calendarFile);
    EXPECT_TRUE(read.showDueAtStart);

    writeWholeFile(extras.filePath(),
                   "[Reminders]\nLeadDays=viele\nAlarmDays=gestern\nCalendarFile=ja\n");
    ASSERT_TRUE(again.read().result);
    const ReminderSettings broken = ReminderSettings::read(again);
    EXPECT_EQ(broken.leadDays, 30);
    EXPECT_EQ(broken.alarmDays, QList<int>({14, 1}));
    EXPECT_FALSE(broken.calendarFile);
}

Reminders::DueContract dueContract(const QString& company, int day, bool late = false) {
    Reminders::DueContract c;
    c.company = company;
    c.type = u"Strom"_s;
    c.cancelDate = QDate(2027, 1, day);
    c.late = late;
    return c;
}

TEST(ReminderNotice, NamesFiveThenCountsTheRestAndEscapesMarkup) {
    const GermanDesktop german; // the texts read here follow the desktop
    QList<Reminders::DueContract> due{dueContract(u"Müller & <Söhne>"_s, 1, true)};
    EXPECT_EQ(ReminderNotice::forContracts(due).title, u"Kalvenor: 1 Vertrag ist zu kündigen"_s);
    EXPECT_EQ(ReminderNotice::forContracts(due).body,
              u"01.01.2027  Strom – Müller &amp; &lt;Söhne&gt; (verspätet)"_s);
    for (int day = 2; day <= 7; ++day)
        due.append(dueContract(u"F%1"_s.arg(day), day));
    const ReminderNotice notice = ReminderNotice::forContracts(due);
    EXPECT_EQ(notice.title, u"Kalvenor: 7 Verträge sind zu kündigen"_s);
    const QStringList lines = notice.body.split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[4], u"05.01.2027  Strom – F5"_s);
    EXPECT_EQ(lines[5], u"und 2 weitere"_s);
    // The due list also shows the contracts without a valid date: the notification says so.
    EXPECT_TRUE(ReminderNotice::forContracts(due, 1).body.endsWith(
        u"und 2 weitere\n1 Vertrag ohne gültigen Kündigungstermin"_s));
    EXPECT_TRUE(ReminderNotice::forContracts(due, 3).body.endsWith(
        u"\n3 Verträge ohne gültigen Kündigungstermin"_s));
}

// Cancellations without confirmation are counted in the title beside the due contracts and
// named after them; alone they make the whole title.
TEST(ReminderNotice, CountsCancellationsWithoutConfirmation) {
    const GermanDesktop german; // the texts read here follow the desktop
    Reminders::DueContract open = dueContract(u"Netz AG"_s, 5);
    open.entry = Reminders::DueContract::Entry::FollowUp;
    open.type = u"DSL"_s;
    open.sentOn = QDate(2026, 11, 20);
    open.endAsked = QDate(2027, 3, 31);
    QList<Reminders::DueContract> due{dueContract(u"A"_s, 1), dueContract(u"B"_s, 2),
                                      dueContract(u"C"_s, 3)};
    const ReminderNotice both = ReminderNotice::forContracts(due, 0, {open});
    EXPECT_EQ(both.title, u"Kalvenor: 3 Verträge sind zu kündigen, 1 Kündigung ohne Bestätigung"_s);
    EXPECT_TRUE(both.body.endsWith(
        u"\nBestätigung fehlt: DSL – Netz AG (gekündigt am 20.11.2026 zum 31.03.2027)"_s))
        << both.body.toStdString();
    EXPECT_EQ(ReminderNotice::forContracts({}, 0, {open, open}).title,
              u"Kalvenor: 2 Kündigungen ohne Bestätigung"_s);
}

TEST(LoginAutostart, WritesAValidEntryThatRunsTheReminderAndRemovesIt) {
    const TempFolder folder;
    const QString program = folder.path(u"Meine Programme/kal\"ven$or%"_s);
    const LoginAutostart autostart(folder.path(u"config/autostart"_s), program);
    EXPECT_FALSE(autostart.isOn());
    ASSERT_TRUE(autostart.setOn(true));
    EXPECT_TRUE(autostart.isOn());
    const QByteArray entry = readWholeFile(autostart.filePath());
    // GLib checks an Exec program before it expands "%%": such a program starts through env.
    EXPECT_TRUE(entry.contains("\nExec=/usr/bin/env \"" + folder.path().toUtf8() +
                               "/Meine Programme/kal\\\\\"ven\\\\$or%%\" --notify\n"))
        << entry.toStdString();

    QProcess validate;
    validate.start(u"desktop-file-validate"_s, {autostart.filePath()});
    ASSERT_TRUE(validate.waitForFinished(20000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();

    ASSERT_TRUE(autostart.setOn(false));
    EXPECT_FALSE(QFileInfo::exists(autostart.filePath()));
    EXPECT_TRUE(autostart.setOn(false)); // nothing to remove is no error
}

} // namespace
