#pragma once

#include "book/ContractBook.h"
#include "common/AppPaths.h"
#include "reminders/CalendarExport.h"
#include "reminders/DueContracts.h"
#include "reminders/ReminderSettings.h"
#include "settings/AppSettings.h"
#include "settings/ExtrasSettings.h"

#include <QObject>

#include <functional>
#include <optional>

class Clock;

// What one run of the program works on, with windows or without: its paths, its own options
// (the cipher key, read once per run), the settings file, the user's extras and the contract
// book. The settings the contracts' operations need are read here, live, for the windows and the
// command line alike: a change in the settings window counts at once everywhere.
class ProgramData {
  public:
    explicit ProgramData(AppPaths paths);

    const AppPaths& paths() const { return m_paths; }
    const QByteArray& cipherKey() const { return m_cipherKey; }
    AppSettings& settings() { return m_settings; }
    ExtrasSettings& extras() { return m_extras; }
    ContractBook& contracts() { return m_contracts; }

    bool autoExtend() const { return m_settings.autoExtend(); }
    ReminderSettings reminders() const { return ReminderSettings::read(m_extras); }
    // The contracts due by the reminders' lead time, or by `leadDays` when given.
    Reminders::DueList dueContracts(QDate today, std::optional<int> leadDays = std::nullopt) const;
    CalendarExport::Request calendarRequest(const QDateTime& now) const;

    // Where the facts of the cancellation rules come from (the history store, which this core
    // does not know); without a source the rules see the contract fields only.
    void setLawFacts(std::function<ContractLaw::FactsByKey()> source) {
        m_lawFacts = std::move(source);
    }
    ContractLaw::FactsByKey lawFacts() const {
        return m_lawFacts ? m_lawFacts() : ContractLaw::FactsByKey();
    }

    // The calendar file in the data folder, when the user keeps one, follows every change of
    // the contracts from now on; a write that fails is reported.
    void keepCalendarFileUpdated(const Clock& clock,
                                 std::function<void(const FileResult&)> reportFailure);
    // Writes the calendar file now, when the user keeps one.
    FileResult updateCalendarFile(const QDateTime& now);

  private:
    AppPaths m_paths;
    QByteArray m_cipherKey;
    AppSettings m_settings;
    ExtrasSettings m_extras;
    ContractBook m_contracts;
    QMetaObject::Connection m_calendarFollows;
    std::function<ContractLaw::FactsByKey()> m_lawFacts;
};
