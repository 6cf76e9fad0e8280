#pragma once

#include "common/FileResult.h"

#include <QDateTime>
#include <QString>

// The history of backup runs, `backhist.dat`: one line per run, "date time | target".
namespace BackupHistory {

QString line(const QDateTime& when, const QString& target);
// Adds one line at the end of the file (created when missing), keeping its encoding.
FileResult append(const QString& historyFile, const QDateTime& when, const QString& target);

} // namespace BackupHistory
