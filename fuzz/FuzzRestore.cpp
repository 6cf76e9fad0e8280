// Any bytes as a backup archive restored into a data folder: nothing is ever written outside it.
#include "backup/RestoreRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryDir root;
    const QString dataDir = root.filePath(QStringLiteral("daten/"));
    QDir().mkpath(dataDir);
    QDir().mkpath(root.filePath(QStringLiteral("draussen")));
    const QString archive = root.filePath(QStringLiteral("sicherung.zip"));
    {
        QFile file(archive);
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    unpackArchive(archive, dataDir);
    QFile::remove(archive);
    // Everything below the root is the data folder, its contents and the empty outside folder.
    QDirIterator all(root.path(),
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        if (!path.startsWith(dataDir) && path != dataDir.chopped(1) &&
            path != root.filePath(QStringLiteral("draussen")))
            __builtin_trap();
    }
    return 0;
}
