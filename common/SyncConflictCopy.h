#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The files a sync tool (Syncthing, Nextcloud, ownCloud, Dropbox) leaves in the data folder
// beside the program's own: the copy it makes of a file changed on two machines at once, and
// its temporary and bookkeeping files.
namespace SyncConflictCopy {

// The folder in the data folder where merged copies are kept aside; copies there wait no more.
inline const QString kKeptAsideFolder = QStringLiteral("konflikte");

// The file name `fileName` is a sync tool's conflict copy of ("kalvenor.csv" for
// "kalvenor.sync-conflict-20261217-194434-7GH3PQE.csv"); empty when it is none.
QString originalOf(const QString& fileName);

// A sync tool's temporary or bookkeeping file: never a change of the program's data.
bool isSyncToolFile(const QString& fileName);

// The names of the files the program keeps in the data folder that a sync tool carries
// between machines (the document indexes are every other "*.dat").
bool isDataFileName(const QString& fileName);

struct Waiting {
    QString copyName;     // the copy's file name in the data folder
    QString originalName; // the data file it is a copy of
};

// The conflict copies of data files lying in `dataDir` (not those kept aside), by name.
QList<Waiting> waitingIn(const QString& dataDir);

// What the program says of a waiting copy: "Konfliktkopie „…“ der Vertragsdatei gefunden – bitte
// im Programm zusammenführen" (of another file: "der Datei „ini.dat“").
QString waitingNotice(const Waiting& copy);

} // namespace SyncConflictCopy
