#include "backup/BackupRun.h"

#include "backup/ZipArchive.h"
#include "common/LoadableModule.h"

#include "common/SafeWrite.h"
#include "common/TextHelpers.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

int percentOf(int done, int total) {
    return total > 0 ? int(std::nearbyint(double(done) * 100.0 / total)) : 0;
}

// What the files of one packed run share while the archive is written: the bytes read move the
// progress bar, and the end of a file tells the window that its entry is in the archive.
struct PackState : ZipPackListener {
    explicit PackState(BackupObserver* observer) : observer(observer) {}
    BackupObserver* observer;
    qint64 totalBytes = 0;
    qint64 readBytes = 0;
    int shownPercent = -1;

    void read(qint64 n) override {
        readBytes += n;
        const int percent = totalBytes > 0 ? int(readBytes * 100 / totalBytes) : 100;
        if (percent != shownPercent) {
            shownPercent = percent;
            observer->progress(percent);
        }
    }
    void entryRead(int index) override { observer->saved(index); }
    bool cancelled() override { return observer->abortRequested(); }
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

    PackState state(&observer);
    const std::unique_ptr<ZipPacker> archive = ZipPacker::make(state);
    if (const QString reason = archive->open(building); !reason.isEmpty()) {
        QFile::remove(building);
        return failed(
            u"Das Archiv \"%1\" konnte nicht angelegt werden.\n%2"_s.arg(building, reason));
    }

    QList<int> added;
    bool aborted = false;
    walkEntries(
        request, observer,
        [&](int index, const QString& path) {
            const QByteArray name =
                (relativeFolder(path, request.dataDir) + QFileInfo(path).fileName()).toUtf8();
            if (!archive->add(path, name, index))
                return false;
            state.totalBytes += QFileInfo(path).size();
            added.append(index);
            return true;
        },
        &aborted);

    // The archive is written whole when it is closed, and a cancel there discards it whole: an
    // abort before or during it leaves no archive at all.
    if (aborted || added.isEmpty()) {
        archive->discard();
        QFile::remove(building);
        outcome.aborted = aborted;
        return failed(QString());
    }

    if (const ZipPacker::Closed closed = archive->close(); !closed.written) {
        QFile::remove(building);
        outcome.aborted = closed.cancelled;
        return failed(closed.cancelled
                          ? QString()
                          : u"Das Archiv \"%1\" konnte nicht geschrieben werden.\n%2"_s.arg(
                                target, closed.reason));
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

std::unique_ptr<ZipPacker> ZipPacker::make(ZipPackListener& listener) {
    static const auto make = LoadableModule::entryOf<MakeZipPacker>("archive", kMakeZipPacker);
    return std::unique_ptr<ZipPacker>(make(listener));
}
