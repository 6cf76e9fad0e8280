#include "reminders/ui/ReminderWindow.h"
#include "settings/ui/SettingsWindow.h"

#include "app/WindowSet.h"
#include "common/ProgramFiles.h"
#include "history/HistoryStore.h"
#include "lists/ui/ContractListWindow.h"
#include "reminders/ReminderSettings.h"
#include "settings/ExtrasSettings.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "support/ShownRows.h"
#include "support/Typing.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Stands in for `systemctl --user` on the fixture's search path: answers whether the user's service
// manager runs, keeps whether the timer is enabled in a file, and logs every call.
const QByteArray kFakeSystemctl = R"sh(#!/bin/sh
PATH=/usr/bin:/bin
dir=$(dirname "$0")
echo "$@" >> "$dir/systemctl.log"
case "$2" in
  is-system-running) cat "$dir/manager-state"; [ "$(cat "$dir/manager-state")" = running ] ;;
  is-enabled) if [ -f "$dir/timer-on" ]; then echo enabled; else echo disabled; exit 1; fi ;;
  enable) touch "$dir/timer-on" ;;
  disable) rm -f "$dir/timer-on" ;;
  show) if [ -f "$dir/fragment" ]; then cat "$dir/fragment"; fi ;;
esac
)sh";

class ReminderWindowTest : public MainWindowFixture {
  protected:
    ReminderWindowTest() {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        QDir().mkpath(binFolder());
        const QString systemctl = binFolder() + u"/systemctl"_s;
        writeWholeFile(systemctl, kFakeSystemctl);
        QFile::setPermissions(systemctl, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setManagerState("running");
        qputenv("XDG_CONFIG_HOME", m_folder.path(u"config"_s).toUtf8());
    }
    ~ReminderWindowTest() override {
        if (m_oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    void setManagerState(const QByteArray& state) {
        writeWholeFile(binFolder() + u"/manager-state"_s, state + '\n');
    }
    QString systemctlLog() const {
        return QString::fromUtf8(readWholeFile(binFolder() + u"/systemctl.log"_s));
    }
    QString autostartFile() const {
        return m_folder.path(u"config/autostart/de.kalvenor.Kalvenor-erinnerung.desktop"_s);
    }
    QString userUnit(const QString& name) const {
        return m_folder.path(u"config/systemd/user/"_s + name);
    }
    QString calendarFile() const { return dataDir() + u"kalvenor-termine.ics"_s; }
    void writeExtras(const QByteArray& bytes) {
        QDir().mkpath(dataDir());
        writeWholeFile(dataDir() + u"extras.ini"_s, bytes);
    }
    ReminderSettings storedSettings() const {
        ExtrasSettings extras(dataDir() + u"extras.ini"_s);
        EXPECT_TRUE(extras.read().exists);
        return ReminderSettings::read(extras);
    }
    // Opens the window from "Extras" and acts in it.
    void openReminders(std::function<void(ReminderWindow*)> act) {
        whenModalShown<ReminderWindow>(std::move(act));
        control<QAction>(window(), "MenuErinnerungen")->trigger();
    }
    static void save(ReminderWindow* w) {
        QTest::mouseClick(control<QPushButton>(*w, "ButtonSave"), Qt::LeftButton);
    }
    // Clicks the box itself, as a user would, wherever the layout stretched the label.
    static void tick(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    void replaceText(ContractField f, const QString& text) {
        field(f)->clear();
        typeInto(f, text);
    }

    // One contract due in five days, one far ahead, one without a cancellation date.
    static constexpr const char* kContracts =
        "Bald;;b@x.de;;20.12.2026;Strom;;;;;;;;;B-1;31.03.2027;;\r\n"
        "Fern;;f@x.de;;20.06.2027;Gas;;;;;;;;;F-2;30.09.2027;;\r\n"
        "Ohne;;o@x.de;;;Handy;;;;;;;;;O-3;;;\r\n";

  private:
    QByteArray m_oldConfig;
};

TEST_F(ReminderWindowTest, KeepsTheChoicesAndSwitchesAutostartAndTimer) {
    writeContractFile(kContracts);
    start();
    openReminders([this](ReminderWindow* w) {
        EXPECT_EQ(w->windowTitle(), u"Erinnerungen"_s);
        EXPECT_EQ(control<QSpinBox>(*w, "EditLeadDays")->value(), 30);
        EXPECT_EQ(control<QLineEdit>(*w, "EditAlarmDays")->text(), u"14, 1"_s);
        EXPECT_FALSE(control<QCheckBox>(*w, "CheckCalendarFile")->isChecked());
        EXPECT_FALSE(control<QCheckBox>(*w, "CheckShowAtStart")->isChecked());
        EXPECT_FALSE(control<QCheckBox>(*w, "CheckAutostart")->isChecked());
        EXPECT_TRUE(control<QCheckBox>(*w, "CheckDailyTimer")->isEnabled());
        EXPECT_FALSE(control<QCheckBox>(*w, "CheckDailyTimer")->isChecked());
        EXPECT_FALSE(control<QLabel>(*w, "LabelTimerState")->isVisible());
        EXPECT_EQ(control<QLineEdit>(*w, "EditCalendarPath")->text(), calendarFile());
        control<QSpinBox>(*w, "EditLeadDays")->setValue(45);
        control<QLineEdit>(*w, "EditAlarmDays")->clear();
        typeText(control<QLineEdit>(*w, "EditAlarmDays"), u"1 7"_s);
        tick(control<QCheckBox>(*w, "CheckCalendarFile"));
        tick(control<QCheckBox>(*w, "CheckShowAtStart"));
        tick(control<QCheckBox>(*w, "CheckAutostart"));
        tick(control<QCheckBox>(*w, "CheckDailyTimer"));
        save(w);
    });
    const ReminderSettings stored = storedSettings();
    EXPECT_EQ(stored.leadDays, 45);
    EXPECT_EQ(stored.alarmDays, QList<int>({7, 1}));
    EXPECT_TRUE(stored.calendarFile);
    EXPECT_TRUE(stored.showDueAtStart);
    EXPECT_TRUE(readWholeFile(autostartFile()).contains(" --notify\n"));
    // No system install: the user's own units, naming the program as the autostart entry does.
    const QByteArray service = readWholeFile(userUnit(u"kalvenor-erinnerung.service"_s));
    const QByteArray program =
        QFile::encodeName(QFile::decodeName(ProgramFiles::command().c_str()));
    EXPECT_TRUE(service.contains("\nExecStart=\"" + program + "\" --notify\n"))
        << service.toStdString();
    EXPECT_TRUE(readWholeFile(autostartFile()).contains("Exec=\"" + program + "\" --notify\n"));
    EXPECT_TRUE(QFileInfo::exists(userUnit(u"kalvenor-erinnerung.timer"_s)));
    EXPECT_TRUE(systemctlLog().contains(u"--user daemon-reload\n"
                                        "--user enable --now kalvenor-erinnerung.timer"_s))
        << systemctlLog().toStdString();
    // Switched on, the calendar file is there at once, with the alarms chosen.
    const QByteArray calendar = readWholeFile(calendarFile());
    EXPECT_EQ(calendar.count("BEGIN:VEVENT"), 2);
    EXPECT_EQ(calendar.count("TRIGGER:-P7D"), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    openReminders([](ReminderWindow* w) {
        EXPECT_EQ(control<QSpinBox>(*w, "EditLeadDays")->value(), 45);
        EXPECT_EQ(control<QLineEdit>(*w, "EditAlarmDays")->text(), u"7, 1"_s);
        EXPECT_TRUE(control<QCheckBox>(*w, "CheckAutostart")->isChecked());
        EXPECT_TRUE(control<QCheckBox>(*w, "CheckDailyTimer")->isChecked());
        tick(control<QCheckBox>(*w, "CheckAutostart"));
        tick(control<QCheckBox>(*w, "CheckDailyTimer"));
        save(w);
    });
    EXPECT_FALSE(QFileInfo::exists(autostartFile()));
    EXPECT_TRUE(systemctlLog().contains(u"--user disable --now kalvenor-erinnerung.timer"_s));
    EXPECT_FALSE(QFileInfo::exists(userUnit(u"kalvenor-erinnerung.service"_s)));
    EXPECT_FALSE(QFileInfo::exists(userUnit(u"kalvenor-erinnerung.timer"_s)));
}

// A system install's units are enabled as they are; no user unit shadows them.
TEST_F(ReminderWindowTest, ThePackagedTimerIsUsedWhereTheManagerKnowsIt) {
    writeWholeFile(binFolder() + u"/fragment"_s,
                   "/usr/lib/systemd/user/kalvenor-erinnerung.timer\n");
    start();
    openReminders([](ReminderWindow* w) {
        tick(control<QCheckBox>(*w, "CheckDailyTimer"));
        save(w);
    });
    EXPECT_TRUE(systemctlLog().contains(u"--user enable --now kalvenor-erinnerung.timer"_s));
    EXPECT_FALSE(systemctlLog().contains(u"daemon-reload"_s));
    EXPECT_FALSE(QFileInfo::exists(m_folder.path(u"config/systemd"_s)));
}

// Tab follows the layout from top to bottom, and back from the bottom to the top.
TEST_F(ReminderWindowTest, TabOrderFollowsTheLayout) {
    start();
    openReminders([](ReminderWindow* w) {
        QStringList order;
        QWidget* widget = control<QSpinBox>(*w, "EditLeadDays");
        do {
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(w) &&
                widget->isEnabled() && !widget->objectName().isEmpty() &&
                !widget->objectName().startsWith(u"qt_"_s))
                order.append(widget->objectName());
            widget = widget->nextInFocusChain();
        } while (widget != control<QSpinBox>(*w, "EditLeadDays"));
        EXPECT_EQ(order,
                  QStringList({u"EditLeadDays"_s, u"CheckShowAtStart"_s, u"EditAlarmDays"_s,
                               u"CheckCalendarFile"_s, u"EditCalendarPath"_s, u"CheckAutostart"_s,
                               u"CheckDailyTimer"_s, u"ButtonSave"_s, u"ButtonClose"_s}));
        w->reject();
    });
}

TEST_F(ReminderWindowTest, SaysWhyThereIsNoDailyReminderWithoutAServiceManager) {
    setManagerState("offline");
    start();
    openReminders([](ReminderWindow* w) {
        EXPECT_FALSE(control<QCheckBox>(*w, "CheckDailyTimer")->isEnabled());
        EXPECT_TRUE(control<QLabel>(*w, "LabelTimerState")->isVisible());
        EXPECT_TRUE(control<QLabel>(*w, "LabelTimerState")
                        ->text()
                        .startsWith(u"Tägliche Erinnerung nicht möglich: Der "
                                    u"systemd-Benutzerdienst läuft in dieser "
                                    "Sitzung nicht (systemctl --user: offline)."_s))
            << control<QLabel>(*w, "LabelTimerState")->text().toStdString();
        save(w);
    });
    EXPECT_FALSE(systemctlLog().contains(u"enable"_s));
}

TEST_F(ReminderWindowTest, WrongAlarmDaysKeepTheWindowOpenAndNothingIsStored) {
    start();
    openReminders([this](ReminderWindow* w) {
        control<QLineEdit>(*w, "EditAlarmDays")->clear();
        typeText(control<QLineEdit>(*w, "EditAlarmDays"), u"14, morgen"_s);
        save(w);
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(dialogs.shown[0].text.startsWith(u"Bitte die Alarme als ganze Tage"_s));
        QTest::keyClick(w, Qt::Key_F1);
        QTest::mouseClick(control<QPushButton>(*w, "ButtonClose"), Qt::LeftButton);
    });
    EXPECT_FALSE(QFileInfo::exists(dataDir() + u"extras.ini"_s));
    EXPECT_EQ(help.topics, QList<HelpTopic>({HelpTopic::Reminders}));
}

TEST_F(ReminderWindowTest, CalendarFileFollowsEverySaveAndAFailedUpdateKeepsTheSave) {
    writeContractFile(kContracts);
    writeExtras("[Reminders]\nCalendarFile=true\n");
    start();
    replaceText(ContractField::CancelDate, u"03.01.2027"_s);
    click("ButtonSave");
    EXPECT_TRUE(readWholeFile(calendarFile()).contains("DTSTART;VALUE=DATE:20270103"));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    QFile::remove(calendarFile());
    QDir().mkpath(calendarFile()); // a folder in its place: the update fails
    replaceText(ContractField::Company, u"Neu"_s);
    click("ButtonSave");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(
        u"Die Kalenderdatei \"%1\" wurde nicht aktualisiert; die Verträge sind gespeichert."_s.arg(
            calendarFile())))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(contractBytes().startsWith("Neu;"));
}

// A price letter recorded in a Vertragsakte puts its special right into the calendar file at once.
TEST_F(ReminderWindowTest, CalendarFileFollowsAPriceLetter) {
    writeContractFile("Netz AG;;n@x.de;;24.04.2027;DSL;;;;;;;30;;N-7;31.05.2027;;\r\n");
    writeExtras("[Reminders]\nCalendarFile=true\n");
    start();
    const ContractIdentity netz{u"Netz AG"_s, u"N-7"_s, 1};
    ContractLaw::Facts facts;
    facts.form = ContractLaw::Form::Telecom;
    facts.formConfirmed = true;
    ASSERT_TRUE(history().setLawFacts(netz, facts).ok);
    EXPECT_FALSE(readWholeFile(calendarFile()).contains("-preis-"));
    const ContractLaw::PriceLetter letter{
        QDate(2026, 12, 1), QDate(2026, 12, 3), QDate(2027, 2, 1), {}};
    ASSERT_TRUE(
        history()
            .addEvent(netz, letter.event())
            .ok);
    const QByteArray calendar = readWholeFile(calendarFile());
    EXPECT_TRUE(calendar.contains("-preis-20261201@kalvenor")) << calendar.toStdString();
    EXPECT_TRUE(calendar.contains("DTSTART;VALUE=DATE:20270224"));
    // The special right stands in the main window's message panel too.
    EXPECT_EQ(status(MainStatus::Message),
              u"Sonderkündigung nach Preisänderung bis 24.02.2027 – Ende frühestens 01.02.2027"_s);
}

// Switching the automatic extension in the settings counts at once: the calendar file written
// after a save in the main window and the one written by the reminder window agree.
TEST_F(ReminderWindowTest, AutoExtensionSwitchedInTheSettingsCountsForEveryCalendarAtOnce) {
    writeContractFile("Alt;;a@x.de;01.04.2024;01.01.2025;Strom;;;;;;;90;;A-1;31.03.2025;;\r\n");
    writeExtras("[Reminders]\nCalendarFile=true\n");
    start();
    const auto eventDates = [this] {
        QList<QByteArray> dates;
        for (const QByteArray& line : readWholeFile(calendarFile()).split('\n')) {
            if (line.startsWith("DTSTART"))
                dates.append(line.trimmed());
        }
        return dates;
    };
    whenModalShown<SettingsWindow>([](SettingsWindow* ini) {
        control<QCheckBox>(*ini, "CheckBox1")->setChecked(true);
        QTest::mouseClick(control<QPushButton>(*ini, "ButtonSave"), Qt::LeftButton);
    });
    control<QAction>(window(), "MenuEinstellungen")->trigger();

    click("ButtonSave");
    const QList<QByteArray> fromMainWindow = eventDates();
    ASSERT_EQ(fromMainWindow.size(), 1);
    EXPECT_FALSE(fromMainWindow[0].contains("20250101")) << "the extension was not applied";
    QFile::remove(calendarFile());
    openReminders([](ReminderWindow* w) { save(w); });
    EXPECT_EQ(eventDates(), fromMainWindow);
}

TEST_F(ReminderWindowTest, ExportWritesTheCalendarWhereTheUserChose) {
    writeContractFile(kContracts);
    start();
    const QString target = m_folder.path(u"export.ics"_s);
    dialogs.fileAnswers.push_back({target});
    control<QAction>(window(), "MenuKalender")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].caption, u"Kalender exportieren"_s);
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(u"/kalvenor-termine.ics"_s));
    EXPECT_EQ(dialogs.shown[1].text,
              u"Die Kündigungstermine wurden als Kalender gespeichert:\n"_s + target);
    EXPECT_EQ(readWholeFile(target).count("BEGIN:VEVENT"), 2);

    dialogs.fileAnswers.push_back({}); // cancelled
    control<QAction>(window(), "MenuKalender")->trigger();
    EXPECT_EQ(dialogs.shown.size(), 3);
}

TEST_F(ReminderWindowTest, DueListShowsTheContractsTheRemindersName) {
    writeContractFile(kContracts);
    start();
    EXPECT_EQ(windows().contractListWindowIfBuilt(), nullptr); // no list at start unless asked for
    window().showDueContracts();
    ContractListWindow* list = windows().contractListWindowIfBuilt();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    QStringList numbers;
    QStringList notes;
    for (const QStringList& row : shownRows(list->model())) {
        numbers.append(row[1]);
        notes.append(row[5]);
    }
    EXPECT_EQ(numbers, QStringList({u"1"_s, u"3"_s}));
    // The contract without a date says why it is listed; the date column holds dates only.
    EXPECT_EQ(notes, QStringList({QString(), u"ohne gültigen Kündigungstermin"_s}));
    EXPECT_FALSE(control<QTreeView>(*list, "MyList")->isColumnHidden(5));
    EXPECT_EQ(list->model().headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
              u"Hinweis"_s);
}

TEST_F(ReminderWindowTest, DueListAtStartWhenChosenAndQuietWhenNoneIsDue) {
    writeContractFile("Fern;;f@x.de;;20.06.2027;Gas;;;;;;;;;F-2;30.09.2027;;\r\n");
    writeExtras("[Reminders]\nShowDueAtStart=true\n");
    start();
    ContractListWindow* list = windows().contractListWindowIfBuilt();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE((list->model().rowCount() == 0));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    writeContractFile(kContracts);
    restart();
    list = windows().contractListWindowIfBuilt();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->model().rowCount(), 2);
}

// At start the list opens for what is due, not for contracts the law lets the user cancel any
// time; asked for, it shows them too, but they alone are no reason to say something is due.
TEST_F(ReminderWindowTest, ContractsCancellableAnyTimeShowOnlyWhenTheListIsAskedFor) {
    writeContractFile(
        "Bald;;b@x.de;;20.12.2026;Strom;;;;;;;;;B-1;31.03.2027;;\r\n"
        "Stadtwerke;;s@x.de;;20.06.2027;Strom Grundversorgung;;;;;;;;;S-1;30.09.2027;;\r\n");
    writeExtras("[Reminders]\nShowDueAtStart=true\n");
    start();
    ContractListWindow* list = windows().contractListWindowIfBuilt();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model().rowCount(), 1);
    EXPECT_EQ(shownRows(list->model())[0][4], u"Bald"_s);

    window().showDueContracts();
    ASSERT_EQ(list->model().rowCount(), 2);
    EXPECT_EQ(shownRows(list->model())[1][5],
              u"jederzeit kündbar – Ende frühestens 05.01.2027 (Vertragsform vorgeschlagen)"_s);

    writeContractFile(
        "Stadtwerke;;s@x.de;;20.06.2027;Strom Grundversorgung;;;;;;;;;S-1;30.09.2027;;\r\n");
    restart();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    window().showDueContracts();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, u"Keine fälligen Termine gefunden."_s);
}

} // namespace
