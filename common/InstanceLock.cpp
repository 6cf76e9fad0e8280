#include "common/InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace InstanceLock {

QString key() {
    const QByteArray identity =
        QByteArray::number(::getuid()) + '|' +
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex();
    return u"kalvenor-"_s + QString::fromLatin1(hash.left(16));
}

QString folder(const QString& dataDir) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (!runtime.isEmpty() && ::stat(runtime.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid() && (info.st_mode & 07777) == 0700)
        return QFile::decodeName(runtime);
    return dataDir;
}

QString lockFile(const QString& folder, const QString& key) {
    return QDir(folder).filePath(key + u".lock"_s);
}

} // namespace InstanceLock
