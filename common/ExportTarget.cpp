#include "common/ExportTarget.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

bool statFile(const QString& path, struct stat& info) {
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

FileResult checkExportTarget(const QString& target, const QString& dataDir) {
    struct stat wanted {};
    if (target.isEmpty() || dataDir.isEmpty() || !statFile(target, wanted))
        return FileResult::success(); // a new file cannot be one of the data files
    QDirIterator files(dataDir, QDir::Files | QDir::Hidden | QDir::System);
    while (files.hasNext()) {
        struct stat info {};
        if (statFile(files.next(), info) && info.st_dev == wanted.st_dev &&
            info.st_ino == wanted.st_ino) {
            return FileResult::failure(
                u"\"%1\" ist eine Datei der Kalvenor-Daten (%2) und wird nicht überschrieben. "
                "Wählen Sie einen anderen Dateinamen."_s.arg(QDir::toNativeSeparators(target),
                                                             files.fileName()));
        }
    }
    return FileResult::success();
}
