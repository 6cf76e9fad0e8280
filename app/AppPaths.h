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

    QString contractFile() const { return dataDir + QStringLiteral("kalvenor.csv"); }
    QString settingsFile() const { return dataDir + QStringLiteral("ini.dat"); }
    QString webLoginFile() const { return dataDir + QStringLiteral("weblog.dat"); }
    QString historyFile() const { return dataDir + QStringLiteral("backhist.dat"); }
    QString extrasFile() const { return dataDir + QStringLiteral("extras.ini"); }
    QString calculator() const { return programDir + QStringLiteral("zimrex"); }

    // ~/.local/share/kalvenordata/ beside the user's other program data.
    static AppPaths standard();
};

// Creates the data folder, owner-only, with any missing parents.
FileResult ensureDataFolder(const QString& dataDir);

// The Thunderbird program found on the search path or at one of `places`; empty when none.
QString locateThunderbird(const QStringList& places);
