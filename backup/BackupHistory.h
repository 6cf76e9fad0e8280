#pragma once

#include "common/FileResult.h"

#include <QDateTime>
#include <QString>

// The history of backup runs, `backhist.dat`: one line per run, "date time | target".
namespace BackupHistory {

QString line(const QDateTime& when, const QString& target);

// Adds one line at the end of the file (created when missing), keeping its encoding. A UTF-16
// file that ended in a single byte loses it (which `oddByteDropped` tells): kept, it would shift
// every line after it.
FileResult append(const QString& historyFile, const QDateTime& when, const QString& target,
                  bool* oddByteDropped = nullptr);

} // namespace BackupHistory
