#include "reminders/ui/ReminderWindow.h"

#include "program/ProgramData.h"
#include "reminders/CalendarFile.h"
#include "reminders/ReminderSettings.h"
#include "widgets/Named.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kCaption = u"Erinnerungen"_s;
} // namespace

ReminderWindow::ReminderWindow(Seams seams, ProgramData& data, LoginAutostart autostart,
                               DailyTimer timer, QWidget* parent)
    : QDialog(parent), m_seams(seams), m_data(data), m_autostart(std::move(autostart)),
      m_timer(std::move(timer)) {
    setObjectName(u"ReminderWindow"_s);
    setWindowTitle(kCaption);

    EditLeadDays = named(new QSpinBox(this), u"EditLeadDays"_s);
    EditLeadDays->setRange(0, ReminderSettings::kMaxDays);
    EditLeadDays->setSuffix(u" Tage"_s);
    EditAlarmDays = named(new QLineEdit(this), u"EditAlarmDays"_s);
    EditAlarmDays->setPlaceholderText(u"z. B. 14, 1"_s);
    EditAlarmDays->setToolTip(u"Tage vor dem Kündigungstermin, durch Kommas getrennt; leer: "
                              "keine Alarme"_s);
    auto* due = new QGroupBox(u"Fällige Verträge"_s, this);
    auto* dueForm = new QFormLayout(due);
    dueForm->addRow(u"Fällig, wenn der Kündigungstermin höchstens so weit entfernt ist:"_s,
                    EditLeadDays);
    CheckShowAtStart =
        named(new QCheckBox(u"beim Start fällige Verträge zeigen"_s, due), u"CheckShowAtStart"_s);
    dueForm->addRow(CheckShowAtStart);

    auto* calendar = new QGroupBox(u"Kalender"_s, this);
    auto* calendarForm = new QFormLayout(calendar);
    calendarForm->addRow(u"Alarme (Tage vor dem Termin):"_s, EditAlarmDays);
    CheckCalendarFile =
        named(new QCheckBox(u"Kalenderdatei im Datenordner nach jeder Änderung aktualisieren"_s,
                            calendar),
              u"CheckCalendarFile"_s);
    calendarForm->addRow(CheckCalendarFile);
    EditCalendarPath =
        named(new QLineEdit(CalendarFile::path(data.paths()), calendar), u"EditCalendarPath"_s);
    EditCalendarPath->setReadOnly(true);
    calendarForm->addRow(u"Datei zum Abonnieren:"_s, EditCalendarPath);

    auto* desktop = new QGroupBox(u"Desktop-Benachrichtigung"_s, this);
    auto* desktopBox = new QVBoxLayout(desktop);
    CheckAutostart =
        named(new QCheckBox(u"beim Anmelden erinnern"_s, desktop), u"CheckAutostart"_s);
    CheckDailyTimer = named(new QCheckBox(u"täglich erinnern"_s, desktop), u"CheckDailyTimer"_s);
    LabelTimerState = named(new QLabel(desktop), u"LabelTimerState"_s);
    LabelTimerState->setWordWrap(true);
    desktopBox->addWidget(CheckAutostart);
    desktopBox->addWidget(CheckDailyTimer);
    desktopBox->addWidget(LabelTimerState);

    auto* buttons = new QDialogButtonBox(this);
    ButtonSave =
        named(buttons->addButton(u"Speichern"_s, QDialogButtonBox::AcceptRole), u"ButtonSave"_s);
    ButtonClose =
        named(buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole), u"ButtonClose"_s);
    ButtonSave->setDefault(true);
    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(due);
    layout->addWidget(calendar);
    layout->addWidget(desktop);
    layout->addWidget(buttons);
    setMinimumWidth(560);
    ScreenFit::applyLayoutSize(this);
    // Tab goes through the window from top to bottom, as it is laid out.
    const QList<QWidget*> order{EditLeadDays,      CheckShowAtStart, EditAlarmDays,
                                CheckCalendarFile, EditCalendarPath, CheckAutostart,
                                CheckDailyTimer,   ButtonSave,       ButtonClose};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::Reminders, this); });
}

void ReminderWindow::showEvent(QShowEvent* event) {
    showChoices();
    QDialog::showEvent(event);
}

void ReminderWindow::showChoices() {
    if (const ExtrasSettings::ReadResult read = m_data.extras().read(); !read.result)
        showError(m_seams.dialogs, this, read.result);
    const ReminderSettings reminders = ReminderSettings::read(m_data.extras());
    EditLeadDays->setValue(reminders.leadDays);
    EditAlarmDays->setText(ReminderSettings::alarmDaysText(reminders.alarmDays));
    CheckCalendarFile->setChecked(reminders.calendarFile);
    CheckShowAtStart->setChecked(reminders.showDueAtStart);
    CheckAutostart->setChecked(m_autostart.isOn());

    m_timerState = m_timer.state();
    CheckDailyTimer->setChecked(m_timerState.enabled);
    CheckDailyTimer->setEnabled(m_timerState.available);
    LabelTimerState->setText(
        m_timerState.available
            ? QString()
            : u"Tägliche Erinnerung nicht möglich: %1"_s.arg(m_timerState.reason));
    LabelTimerState->setVisible(!m_timerState.available);
    // The reason may take lines of its own: the window grows to show it whole.
    layout()->activate();
    resize(std::max(width(), minimumWidth()), heightForWidth(std::max(width(), minimumWidth())));
}

void ReminderWindow::error(const QString& text) {
    m_seams.dialogs.message(this, kCaption, text, MessageIcon::Warning);
}

bool ReminderWindow::save() {
    const std::optional<QList<int>> alarms =
        ReminderSettings::parseAlarmDays(EditAlarmDays->text());
    if (!alarms) {
        error(u"Bitte die Alarme als ganze Tage von 0 bis %1 angeben, durch Kommas getrennt "
              "(z. B. 14, 1)."_s.arg(ReminderSettings::kMaxDays));
        EditAlarmDays->setFocus();
        return false;
    }
    ReminderSettings reminders;
    reminders.leadDays = EditLeadDays->value();
    reminders.alarmDays = *alarms;
    reminders.calendarFile = CheckCalendarFile->isChecked();
    reminders.showDueAtStart = CheckShowAtStart->isChecked();
    if (const FileResult written = reminders.write(m_data.extras()); !written) {
        showError(m_seams.dialogs, this, written);
        return false;
    }
    bool allKept = true;
    const auto keep = [&](const FileResult& result) {
        if (!result) {
            showError(m_seams.dialogs, this, result);
            allKept = false;
        }
    };
    if (CheckAutostart->isChecked() != m_autostart.isOn())
        keep(m_autostart.setOn(CheckAutostart->isChecked()));
    if (m_timerState.available && CheckDailyTimer->isChecked() != m_timerState.enabled)
        keep(m_timer.setEnabled(CheckDailyTimer->isChecked()));
    keep(m_data.updateCalendarFile(m_seams.clock.now()));
    if (!allKept)
        showChoices();
    return allKept;
}
