#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// A test program keeps the program's state (the machine id of the history logs) and its cache
// (the history's index) in folders of its own, removed at its end: never the user's, never
// another test program's.
inline void useOwnStateFolder() {
    static QTemporaryDir folder;
    qputenv("XDG_STATE_HOME", folder.path().toLocal8Bit());
    static QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
}
