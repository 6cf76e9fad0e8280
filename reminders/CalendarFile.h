#pragma once

#include "common/AppPaths.h"
#include "common/FileResult.h"
#include "common/LineStore.h"
#include "law/LawFacts.h"
#include "reminders/ReminderSettings.h"

#include <QDateTime>

// The calendar file in the data folder that a calendar program subscribes to: written anew after
// every change of the contracts while the user keeps one.
namespace CalendarFile {

QString path(const AppPaths& paths);
// Writes it when the user keeps one; success without writing otherwise.
FileResult update(const AppPaths& paths, const LineStore& lines, const ReminderSettings& reminders,
                  bool autoExtend, const QDateTime& now, const ContractLaw::FactsByKey& law = {});

} // namespace CalendarFile
