#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// A test program keeps the program's state (the machine id of the history logs) in a folder of
// its own, removed at its end: never the user's, never another test program's.
inline void useOwnStateFolder() {
    static QTemporaryDir folder;
    qputenv("XDG_STATE_HOME", folder.path().toLocal8Bit());
}
