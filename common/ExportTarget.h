#pragma once

#include "common/FileResult.h"

#include <QString>

// An export writes where the user says, but never over the program's own data: a target that is,
// after links are resolved, the same file (device and inode) as a file lying in the data folder
// (contract file, settings, web logins, document indexes, the calendar file, the history) is
// refused with a German message. New names in the data folder are fine.
FileResult checkExportTarget(const QString& target, const QString& dataDir);
