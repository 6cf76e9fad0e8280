#include "backup/RestoreRun.h"

#include "common/SafeWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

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

bool isSymlinkEntry(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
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
// once the whole entry was read and libzip found its checksum right. The folder is synced once
// at the end of the archive, not after every entry. Restored files are the owner's only, as the
// data folder is.
enum class Extracted { Written, Failed, Refused };
Extracted extractEntry(zip_t* archive, zip_uint64_t index, const QString& target, time_t mtime,
                       const std::function<bool(const QString& file)>& mayReplace) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return Extracted::Failed;
    QTemporaryFile file(QFileInfo(target).path() + u"/.kalvenor-restore-XXXXXX"_s);
    bool ok = file.open();
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    while (ok) {
        const zip_int64_t n = zip_fread(entry, chunk.data(), zip_uint64_t(chunk.size()));
        if (n == 0)
            break;
        ok = n > 0 && file.write(chunk.constData(), n) == n;
    }
    zip_fclose(entry);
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
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return false;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool ok = true;
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        const auto index = zip_uint64_t(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            ok = false;
            break;
        }
        const QString name = QString::fromUtf8(stat.name);
        if (!isSafeName(name) || isSymlinkEntry(archive, index) ||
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
        const time_t mtime = (stat.valid & ZIP_STAT_MTIME) ? stat.mtime : 0;
        const auto mayReplace = [&](const QString& file) {
            const QString reason = check ? check(relative, file) : QString();
            if (!reason.isEmpty() && refused)
                refused->append(reason);
            return reason.isEmpty();
        };
        ok = extractEntry(archive, index, target, mtime, mayReplace) != Extracted::Failed;
    }
    zip_discard(archive);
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
