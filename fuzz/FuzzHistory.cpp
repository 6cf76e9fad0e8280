// Any bytes as the backup history: appending a line keeps every line that was there.
#include "backup/BackupHistory.h"
#include "common/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("backhist.dat"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const TextFile::ReadResult before = TextFile::read(path);
    BackupHistory::append(path, QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9)),
                          QStringLiteral("/s/a.zip"));
    const TextFile::ReadResult after = TextFile::read(path);
    if (after.lines.count() != before.lines.count() + 1 ||
        after.lines.lines().mid(0, before.lines.count()) != before.lines.lines())
        __builtin_trap();
    return 0;
}
