#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Bringing files from a backup back into the data folder: each picked file is copied there, or,
// when its name ends in ".zip" (letter case counting), unpacked there.
//
// Unpacking never writes outside the data folder: absolute names, names with a ".." part,
// symbolic-link entries and targets reached through an existing symbolic link are skipped. Each
// entry is written to a temporary file and put in place only after it was read whole and its
// checksum matched, so a damaged entry never replaces a good file.
struct RestoreOutcome {
    int copied = 0;
    QStringList skippedEntries;
    // Files the check refused, with the reason (German): the old file stays.
    QStringList refused;
};

// Looks at a file before it replaces the one of that name (relative to the data folder): the
// reason it must not, or empty when it may.
using RestoreCheck = std::function<QString(const QString& name, const QString& file)>;

RestoreOutcome restoreFiles(const QStringList& picked, const QString& dataDir,
                            const std::function<void(int percent)>& progress,
                            const RestoreCheck& check = {});

// Unpacks one archive into `dataDir` (ending with '/'); false when it could not be read, in which
// case the entries already written stay.
bool unpackArchive(const QString& archive, const QString& dataDir, QStringList* skipped = nullptr,
                   const RestoreCheck& check = {}, QStringList* refused = nullptr);
