#pragma once

#include "common/FileResult.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

// One backup of the listed files of the data folder: packed into a ZIP archive (deflate level 6,
// names relative to the data folder with '/', UTF-8, each file's modification time) that is built
// in the data folder under a hidden name and then copied to the backup folder, or copied file by
// file into the backup folder with the same subfolders. Everything written is the owner's only
// (files 0600, new folders 0700): a backup holds the enciphered secrets.
struct BackupRequest {
    QString dataDir;   // ends with '/'
    QString backupDir; // ends with '/'
    QStringList entries;
    bool pack = true;
    QString archiveName; // the archive's file name, when packing
};

// What the run asks of its window while it works.
class BackupObserver {
  public:
    virtual ~BackupObserver() = default;
    // A listed file is gone: true ends the run, false skips the file.
    virtual bool endOnMissingFile(const QString& path) = 0;
    // Polled between files and while the archive is written; true stops the run.
    virtual bool abortRequested() = 0;
    // 0 to 100; the window may process pending events here.
    virtual void progress(int percent) = 0;
    // Entry `index` of the list was copied, or read whole into the archive being written. A
    // packed run that then fails or is aborted writes no archive at all (`BackupOutcome::target`
    // stays empty), so these entries were not saved after all.
    virtual void saved(int index) = 0;
};

struct BackupOutcome {
    int saved = 0;
    int failed = 0;
    // The archive in the backup folder, or the backup folder itself; empty when nothing was
    // written.
    QString target;
    // Set when the run ended with an error; nothing half-written is left in the data folder.
    FileResult error;
    // A plain run goes on past a file it cannot copy: the first such file's German reason.
    FileResult firstFileError;
    // The user stopped the run: a plain run keeps the files copied so far, a packed one writes
    // no archive.
    bool aborted = false;
};

BackupOutcome runBackup(const BackupRequest& request, BackupObserver& observer);

// "lumbackup" + the date as yyyyMMdd + ".zip".
QString defaultArchiveName(const QDate& day);

// The entry's folder below the data folder with '/', "" for a file directly in it.
QString relativeFolder(const QString& path, const QString& dataDir);
