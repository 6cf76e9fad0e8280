#pragma once

#include "common/FileResult.h"

#include <QString>
#include <QStringList>

// Where the program keeps and finds its files. Folder paths end with '/'.
struct AppPaths {
    QString dataDir;
    QString programDir;
    QString configFile;
    // Fixed places of a Thunderbird installation, looked at after the search path.
    QStringList thunderbirdPlaces;

    // The program's name on the desktop: its desktop entry
    // (packaging/de.kalvenor.Kalvenor.desktop), its icon, the sender of its notifications.
    static QString desktopId() { return QStringLiteral("de.kalvenor.Kalvenor"); }

    // Every file the program keeps in the data folder.
    QString contractFile() const { return dataDir + QStringLiteral("kalvenor.csv"); }
    QString settingsFile() const { return dataDir + QStringLiteral("ini.dat"); }
    QString webLoginFile() const { return dataDir + QStringLiteral("weblog.dat"); }
    QString historyFile() const { return dataDir + QStringLiteral("backhist.dat"); }
    QString extrasFile() const { return dataDir + QStringLiteral("extras.ini"); }
    // The history of the contracts (SQLite) and the journal it has while it writes.
    static QString historyStoreName() { return QStringLiteral("kalvenor-verlauf.sqlite"); }
    QString historyStoreFile() const { return dataDir + historyStoreName(); }
    static QString historyJournalName() { return historyStoreName() + QStringLiteral("-journal"); }
    QString dueListPdf() const { return dataDir + QStringLiteral("listefaellige.pdf"); }
    QString documentListPdf() const { return dataDir + QStringLiteral("listedocs.pdf"); }

    // The names of the files in a data folder a window was given (ending with '/').
    static AppPaths inDataDir(const QString& dataDir) {
        AppPaths paths;
        paths.dataDir = dataDir;
        return paths;
    }
    QString calculator() const { return programDir + QStringLiteral("zimrex"); }

    // ~/.local/share/kalvenordata/ beside the user's other program data.
    static AppPaths standard();
};

// Creates the data folder, owner-only, with any missing parents.
FileResult ensureDataFolder(const QString& dataDir);

// The Thunderbird program found on the search path or at one of `places`; empty when none.
QString locateThunderbird(const QStringList& places);
