#pragma once

#include <QString>

// The names of the guard that keeps the program to one running instance per user and data
// folder: its key, the folder it lives in and its lock file. The window program holds the lock
// for its whole run; the command line takes it while it changes the contract file.
namespace InstanceLock {

// A key for the current user and data folder.
QString key();
// XDG_RUNTIME_DIR when it is set, a folder, owned by this user and mode 0700; otherwise the
// data folder. Never the shared temporary folder, where another user could take the names first.
QString folder(const QString& dataDir);
QString lockFile(const QString& folder, const QString& key);

} // namespace InstanceLock
