#include "backup/BackupRun.h"

#include "common/SafeWrite.h"
#include "common/TextHelpers.h"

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

// What the files of one packed run share while libzip reads them.
struct PackState {
    BackupObserver* observer;
    qint64 totalBytes = 0;
    qint64 readBytes = 0;
    int shownPercent = -1;

    void addRead(qint64 n) {
        readBytes += n;
        const int percent = totalBytes > 0 ? int(readBytes * 100 / totalBytes) : 100;
        if (percent != shownPercent) {
            shownPercent = percent;
            observer->progress(percent);
        }
    }
};

int cancelRequested(zip_t*, void* state) {
    return static_cast<PackState*>(state)->observer->abortRequested() ? 1 : 0;
}

// One listed file as libzip's source of an entry. libzip reads it only while it writes the
// archive, in zip_close; the bytes read move the progress bar, and the end of the file tells the
// window that its entry is in the archive.
struct FileSource {
    PackState* state;
    int index;
    QString path;
    qint64 size;
    time_t mtime;
    QFile file;
    zip_error_t error;

    static zip_int64_t callback(void* userdata, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* self = static_cast<FileSource*>(userdata);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            self->file.setFileName(self->path);
            if (!self->file.open(QIODevice::ReadOnly)) {
                zip_error_set(&self->error, ZIP_ER_OPEN, 0);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ: {
            const qint64 n = self->file.read(static_cast<char*>(data), qint64(length));
            if (n < 0) {
                zip_error_set(&self->error, ZIP_ER_READ, 0);
                return -1;
            }
            if (n == 0)
                self->state->observer->saved(self->index);
            else
                self->state->addRead(n);
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            self->file.close();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = zip_uint64_t(self->size);
            stat->mtime = self->mtime;
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&self->error);
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    static zip_source_t* create(zip_t* archive, PackState* state, int index, const QString& path) {
        const QFileInfo info(path);
        auto* self = new FileSource{
            state, index, path, info.size(), time_t(info.lastModified().toSecsSinceEpoch()),
            {},    {}};
        zip_error_init(&self->error);
        zip_source_t* source = zip_source_function(archive, &FileSource::callback, self);
        if (!source) {
            zip_error_fini(&self->error);
            delete self;
        }
        return source;
    }
};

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
    const auto failed = [&](const QString& message) {
        outcome.failed = int(request.entries.size());
        if (!message.isEmpty())
            outcome.error = FileResult::failure(message);
        return outcome;
    };
    // libzip gives its temporary file the mode of the file it replaces: an empty owner-only
    // file keeps the archive unreadable for others from its first byte on.
    if (const FileResult prepared = prepareOwnerFile(building); !prepared)
        return failed(prepared.error);

    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(building).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&details));
        zip_error_fini(&details);
        QFile::remove(building);
        return failed(
            u"Das Archiv \"%1\" konnte nicht angelegt werden.\n%2"_s.arg(building, reason));
    }

    PackState state{&observer};
    QList<int> added;
    bool aborted = false;
    walkEntries(
        request, observer,
        [&](int index, const QString& path) {
            const QByteArray name =
                (relativeFolder(path, request.dataDir) + QFileInfo(path).fileName()).toUtf8();
            zip_source_t* zipSource = FileSource::create(archive, &state, index, path);
            if (!zipSource)
                return false;
            const zip_int64_t at = zip_file_add(archive, name.constData(), zipSource,
                                                ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (at < 0) {
                zip_source_free(zipSource);
                return false;
            }
            zip_set_file_compression(archive, zip_uint64_t(at), ZIP_CM_DEFLATE, kDeflateLevel);
            zip_file_set_mtime(archive, zip_uint64_t(at),
                               QFileInfo(path).lastModified().toSecsSinceEpoch(), 0);
            state.totalBytes += QFileInfo(path).size();
            added.append(index);
            return true;
        },
        &aborted);

    // libzip writes the whole archive in zip_close, and a cancel there discards it whole: an
    // abort before or during it leaves no archive at all.
    if (aborted || added.isEmpty()) {
        zip_discard(archive);
        QFile::remove(building);
        outcome.aborted = aborted;
        return failed(QString());
    }

    zip_register_cancel_callback_with_state(archive, cancelRequested, nullptr, &state);
    if (zip_close(archive) != 0) {
        const bool cancelled = zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_CANCELLED;
        const QString reason = zipError(archive);
        zip_discard(archive);
        QFile::remove(building);
        outcome.aborted = cancelled;
        return failed(cancelled ? QString()
                                : u"Das Archiv \"%1\" konnte nicht geschrieben werden.\n%2"_s.arg(
                                      target, reason));
    }

    const FileResult copied = copyFileSafely(building, target);
    QFile::remove(building);
    if (!copied)
        return failed(copied.error);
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
            FileResult copied = makeOwnerFolders(folder);
            if (copied)
                copied = copyFileSafely(path, folder + QFileInfo(path).fileName());
            if (!copied) {
                if (outcome.firstFileError)
                    outcome.firstFileError = copied;
                return false;
            }
            observer.saved(index);
            observer.progress(percentOf(index + 1, total));
            return true;
        },
        &aborted);
    outcome.aborted = aborted;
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
