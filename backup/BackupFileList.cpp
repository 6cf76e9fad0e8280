#include "backup/BackupFileList.h"

#include "common/AppPaths.h"
#include "common/SafeWrite.h"

#include <QDir>

namespace {

QStringList filesIn(const QDir& dir) {
    QStringList paths;
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        // The history's journal exists only while it writes: the backup takes a copy of the
        // whole store instead.
        if (!isSaveLeftover(file.fileName()) && file.fileName() != AppPaths::historyJournalName())
            paths.append(file.absoluteFilePath());
    }
    return paths;
}

} // namespace

QStringList backupFileList(const QString& dataDir) {
    const QDir root(dataDir);
    if (dataDir.isEmpty() || !root.exists())
        return {};
    QStringList paths = filesIn(root);
    const QStringList folders =
        root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& folder : folders)
        paths += filesIn(QDir(root.filePath(folder)));
    return paths;
}
