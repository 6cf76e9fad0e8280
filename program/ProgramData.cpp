#include "program/ProgramData.h"

#include "common/Clock.h"
#include "common/ProgramConfig.h"
#include "reminders/CalendarFile.h"

ProgramData::ProgramData(AppPaths paths)
    : m_paths(std::move(paths)), m_cipherKey(ProgramConfig(m_paths.configFile).cipherKey()),
      m_settings(m_paths.settingsFile(), m_cipherKey), m_extras(m_paths.extrasFile()),
      m_contracts(m_paths.contractFile()) {}

Reminders::DueList ProgramData::dueContracts(QDate today, std::optional<int> leadDays) const {
    return Reminders::findDueContracts(
        m_contracts.lines(),
        {today, leadDays.value_or(reminders().leadDays), autoExtend(), lawFacts()});
}

CalendarExport::Request ProgramData::calendarRequest(const QDateTime& now) const {
    return CalendarExport::Request::at(now, reminders().alarmDays, autoExtend(), lawFacts());
}

FileResult ProgramData::updateCalendarFile(const QDateTime& now) {
    const ReminderSettings settings = reminders();
    if (!settings.calendarFile)
        return FileResult::success();
    return CalendarFile::update(m_paths, m_contracts.lines(), settings, autoExtend(), now,
                                lawFacts());
}

void ProgramData::keepCalendarFileUpdated(const Clock& clock,
                                          std::function<void(const FileResult&)> reportFailure) {
    QObject::disconnect(m_calendarFollows);
    m_calendarFollows = QObject::connect(
        &m_contracts, &ContractBook::changed, &m_contracts,
        [this, &clock, report = std::move(reportFailure)] {
            if (const FileResult written = updateCalendarFile(clock.now()); !written && report)
                report(written);
        });
}
