#pragma once

#include <QString>
#include <QStringList>

// The files a backup saves: those directly in the data folder, then those directly in each of its
// immediate subfolders, folders and files in alphabetical order (letter case ignored). Hidden
// files and folders (a leading '.') are left out, so the archive being built under a hidden name
// and libzip's temporary files are never listed.
QStringList backupFileList(const QString& dataDir);
