#include "backup/BackupHistory.h"

#include "common/DateText.h"
#include "common/TextFile.h"

using namespace Qt::StringLiterals;

namespace BackupHistory {

QString line(const QDateTime& when, const QString& target) {
    return DateText::format(when.date()) + u' ' + when.time().toString(u"HH:mm:ss"_s) + u" | "_s +
           target;
}

FileResult append(const QString& historyFile, const QDateTime& when, const QString& target,
                  bool* oddByteDropped) {
    TextFile::ReadResult read = TextFile::read(historyFile);
    if (!read.result)
        return read.result;
    if (oddByteDropped)
        *oddByteDropped = read.lines.oddByteDropped();
    read.lines.append(line(when, target));
    read.lines.setFinalLineBreak(true);
    return TextFile::write(historyFile, read.lines);
}

} // namespace BackupHistory
