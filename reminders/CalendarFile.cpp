#include "reminders/CalendarFile.h"

#include "common/SafeWrite.h"
#include "reminders/CalendarExport.h"

namespace CalendarFile {

QString path(const AppPaths& paths) {
    return paths.dataDir + CalendarExport::kFileName;
}

FileResult update(const AppPaths& paths, const LineStore& lines, const ReminderSettings& reminders,
                  bool autoExtend, const QDateTime& now, const ContractLaw::FactsByKey& law) {
    if (!reminders.calendarFile)
        return FileResult::success();
    return writeFileSafely(path(paths), CalendarExport::calendarText(
                                            lines, CalendarExport::Request::at(
                                                       now, reminders.alarmDays, autoExtend, law)));
}

} // namespace CalendarFile
