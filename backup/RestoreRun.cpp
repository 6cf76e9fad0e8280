#include "backup/RestoreRun.h"

#include "backup/ZipArchive.h"
#include "common/LoadableModule.h"
#include "common/SafeWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A name that stays below the folder it is unpacked into.
bool isSafeName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u':'))
        return false;
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    for (const QString& part : parts) {
        if (part == u".."_s)
            return false;
    }
    return true;
}

// True when no part of `relative` below `root` is an existing symbolic link.
bool reachesNoLink(const QString& root, const QString& relative) {
    QString path = root;
    for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
        path += part;
        if (QFileInfo(path).isSymLink())
            return false;
        path += u'/';
    }
    return true;
}

// Streams one entry into a hidden temporary file beside its target and renames it into place
// once the whole entry was read and its checksum was found right. The folder is synced once
// at the end of the archive, not after every entry. Restored files are the owner's only, as the
// data folder is.
enum class Extracted { Written, Failed, Refused };
Extracted extractEntry(ZipUnpacker& archive, qint64 index, const QString& target, qint64 mtime,
                       const std::function<bool(const QString& file)>& mayReplace) {
    QTemporaryFile file(QFileInfo(target).path() + u"/.kalvenor-restore-XXXXXX"_s);
    bool ok = file.open() && archive.read(index, file);
    ok = ok && file.flush();
    if (!ok)
        return Extracted::Failed; // the temporary file goes with `file`
    if (!mayReplace(file.fileName()))
        return Extracted::Refused;
    if (mtime > 0)
        file.setFileTime(QDateTime::fromSecsSinceEpoch(mtime), QFileDevice::FileModificationTime);
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(target).constData()) != 0)
        return Extracted::Failed;
    file.setAutoRemove(false);
    return Extracted::Written;
}

void syncFileSystemOf(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

} // namespace

bool unpackArchive(const QString& archivePath, const QString& dataDir, QStringList* skipped,
                   const RestoreCheck& check, QStringList* refused) {
    const std::unique_ptr<ZipUnpacker> archive = ZipUnpacker::make();
    if (!archive->open(archivePath))
        return false;
    const qint64 count = archive->count();
    bool ok = true;
    for (qint64 index = 0; index < count && ok; ++index) {
        const ZipUnpacker::Entry entry = archive->entry(index);
        if (!entry.readable) {
            ok = false;
            break;
        }
        const QString& name = entry.name;
        if (!isSafeName(name) || entry.symlink ||
            !reachesNoLink(dataDir, QString(name).replace(u'\\', u'/'))) {
            if (skipped)
                skipped->append(name);
            continue;
        }
        const QString relative = QString(name).replace(u'\\', u'/');
        const QString target = dataDir + relative;
        if (relative.endsWith(u'/')) {
            makeOwnerFolders(target);
            continue;
        }
        makeOwnerFolders(QFileInfo(target).path());
        const auto mayReplace = [&](const QString& file) {
            const QString reason = check ? check(relative, file) : QString();
            if (!reason.isEmpty() && refused)
                refused->append(reason);
            return reason.isEmpty();
        };
        ok = extractEntry(*archive, index, target, entry.mtime, mayReplace) != Extracted::Failed;
    }
    syncFileSystemOf(dataDir);
    return ok;
}

RestoreOutcome restoreFiles(const QStringList& picked, const QString& dataDir,
                            const std::function<void(int)>& progress, const RestoreCheck& check) {
    RestoreOutcome outcome;
    const int total = int(picked.size());
    for (int i = 0; i < total; ++i) {
        const QString name = QFileInfo(picked[i]).fileName();
        // An archive is unpacked straight from where it lies: a copy in the data folder would
        // be removed again at once.
        if (name.endsWith(u".zip"_s)) {
            if (!QFileInfo(picked[i]).isFile())
                continue;
            ++outcome.copied;
            progress(int(std::nearbyint(double(i + 1) * 100.0 / total)));
            unpackArchive(picked[i], dataDir, &outcome.skippedEntries, check, &outcome.refused);
            QFile::remove(dataDir + name); // an archive of that name left from an earlier run
            continue;
        }
        if (const QString reason = check ? check(name, picked[i]) : QString(); !reason.isEmpty()) {
            outcome.refused.append(reason);
            continue;
        }
        if (!copyFileSafely(picked[i], dataDir + name))
            continue;
        ++outcome.copied;
        progress(int(std::nearbyint(double(i + 1) * 100.0 / total)));
    }
    return outcome;
}

std::unique_ptr<ZipUnpacker> ZipUnpacker::make() {
    static const auto make = LoadableModule::entryOf<MakeZipUnpacker>("archive", kMakeZipUnpacker);
    return std::unique_ptr<ZipUnpacker>(make());
}
