#include "backup/BackupRun.h"

#include "common/SafeWrite.h"
#include "settings/TextHelpers.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDeflateLevel = 6;

int percentOf(int done, int total) {
    return total > 0 ? int(std::nearbyint(double(done) * 100.0 / total)) : 0;
}

QString zipError(zip_t* archive) {
    return QString::fromLocal8Bit(zip_strerror(archive));
}

struct CloseState {
    BackupObserver* observer;
};

void reportProgress(zip_t*, double fraction, void* state) {
    static_cast<CloseState*>(state)->observer->progress(int(std::nearbyint(fraction * 100)));
}

int cancelRequested(zip_t*, void* state) {
    return static_cast<CloseState*>(state)->observer->abortRequested() ? 1 : 0;
}

// Walks the list as the run does: missing files asked about, the abort checked before each file.
// `save` saves one file and returns whether it was saved.
template <typename Save>
int walkEntries(const BackupRequest& request, BackupObserver& observer, Save save, bool* ended) {
    int done = 0;
    for (int i = 0; i < request.entries.size(); ++i) {
        const QString path = TrimText(request.entries[i]);
        if (path.isEmpty())
            continue;
        if (!QFileInfo(path).isFile()) {
            if (observer.endOnMissingFile(path))
                break;
            continue;
        }
        if (observer.abortRequested()) {
            *ended = true;
            break;
        }
        if (save(i, path))
            ++done;
    }
    return done;
}

BackupOutcome packedBackup(const BackupRequest& request, BackupObserver& observer) {
    BackupOutcome outcome;
    // Built under a hidden name: a run that fails can never leave it in the next file list.
    const QString building = request.dataDir + u".kalvenor-"_s + request.archiveName;
    const QString target = request.backupDir + request.archiveName;
    QFile::remove(building);

    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(building).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        outcome.error =
            FileResult::failure(u"Das Archiv \"%1\" konnte nicht angelegt werden.\n%2"_s.arg(
                building, QString::fromLocal8Bit(zip_error_strerror(&details))));
        zip_error_fini(&details);
        return outcome;
    }

    QList<int> added;
    bool aborted = false;
    walkEntries(
        request, observer,
        [&](int index, const QString& path) {
            const QByteArray name =
                (relativeFolder(path, request.dataDir) + QFileInfo(path).fileName()).toUtf8();
            zip_source_t* source =
                zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
            if (!source)
                return false;
            const zip_int64_t at = zip_file_add(archive, name.constData(), source,
                                                ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (at < 0) {
                zip_source_free(source);
                return false;
            }
            zip_set_file_compression(archive, zip_uint64_t(at), ZIP_CM_DEFLATE, kDeflateLevel);
            zip_file_set_mtime(archive, zip_uint64_t(at),
                               QFileInfo(path).lastModified().toSecsSinceEpoch(), 0);
            added.append(index);
            return true;
        },
        &aborted);

    if (added.isEmpty()) {
        // Nothing to write: libzip would write no archive at all, so there is nothing to report.
        zip_discard(archive);
        QFile::remove(building);
        outcome.failed = int(request.entries.size());
        return outcome;
    }

    CloseState state{&observer};
    zip_register_progress_callback_with_state(archive, 0.01, reportProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(archive, cancelRequested, nullptr, &state);
    if (zip_close(archive) != 0) {
        const bool cancelled = zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_CANCELLED;
        const QString reason = zipError(archive);
        zip_discard(archive);
        QFile::remove(building);
        outcome.failed = int(request.entries.size());
        if (!cancelled) {
            outcome.error = FileResult::failure(
                u"Das Archiv \"%1\" konnte nicht geschrieben werden.\n%2"_s.arg(target, reason));
        }
        return outcome;
    }

    const FileResult copied = copyFileSafely(building, target);
    QFile::remove(building);
    if (!copied) {
        outcome.error = copied;
        outcome.failed = int(request.entries.size());
        return outcome;
    }
    for (int index : added)
        observer.saved(index);
    outcome.saved = int(added.size());
    outcome.failed = int(request.entries.size()) - outcome.saved;
    outcome.target = target;
    return outcome;
}

BackupOutcome plainBackup(const BackupRequest& request, BackupObserver& observer) {
    BackupOutcome outcome;
    const int total = int(request.entries.size());
    bool aborted = false;
    outcome.saved = walkEntries(
        request, observer,
        [&](int index, const QString& path) {
            const QString folder = request.backupDir + relativeFolder(path, request.dataDir);
            if (!QDir(folder).exists() && !QDir().mkdir(folder))
                return false;
            if (!copyFileSafely(path, folder + QFileInfo(path).fileName()))
                return false;
            observer.saved(index);
            observer.progress(percentOf(index + 1, total));
            return true;
        },
        &aborted);
    outcome.failed = total - outcome.saved;
    if (outcome.saved > 0)
        outcome.target = request.backupDir;
    return outcome;
}

} // namespace

QString defaultArchiveName(const QDate& day) {
    return u"lumbackup"_s + day.toString(u"yyyyMMdd"_s) + u".zip"_s;
}

QString relativeFolder(const QString& path, const QString& dataDir) {
    QString folder = QFileInfo(path).path() + u'/';
    const qsizetype at = folder.indexOf(dataDir, 0, Qt::CaseInsensitive);
    if (at >= 0)
        folder.remove(at, dataDir.size());
    return TrimText(folder);
}

BackupOutcome runBackup(const BackupRequest& request, BackupObserver& observer) {
    return request.pack ? packedBackup(request, observer) : plainBackup(request, observer);
}
