#pragma once

#include "platform/Seams.h"
#include "reminders/DailyTimer.h"
#include "reminders/LoginAutostart.h"

#include <QDialog>

class ProgramData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Erinnerungen": how far ahead contracts count as due, the calendar's alarms, the calendar file
// in the data folder, the reminder at login and the daily one, and the due list at start. Reads
// the choices anew each time it opens and keeps them on "Speichern". Shown modally with exec().
class ReminderWindow : public QDialog {
    Q_OBJECT
  public:
    ReminderWindow(Seams seams, ProgramData& data, LoginAutostart autostart, DailyTimer timer,
                   QWidget* parent = nullptr);

    // Shows the window modally.
    void showModal() { exec(); }

    // Keeps the choices; false (the window stays open) when one is wrong or cannot be kept.
    bool save();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The controls, by the names tests and automation find them by.
    QSpinBox* EditLeadDays;
    QLineEdit* EditAlarmDays;
    QCheckBox* CheckCalendarFile;
    QLineEdit* EditCalendarPath;
    QCheckBox* CheckAutostart;
    QCheckBox* CheckDailyTimer;
    QLabel* LabelTimerState;
    QCheckBox* CheckShowAtStart;
    QPushButton* ButtonSave;
    QPushButton* ButtonClose;

    void showChoices();
    void error(const QString& text);

    Seams m_seams;
    ProgramData& m_data;
    LoginAutostart m_autostart;
    DailyTimer m_timer;
    DailyTimer::State m_timerState;
};
