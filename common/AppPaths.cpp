#include "common/AppPaths.h"

#include "common/ProgramConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

AppPaths AppPaths::standard() {
    AppPaths paths;
    paths.dataDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/kalvenordata/"_s;
    paths.programDir = QCoreApplication::applicationDirPath() + u'/';
    paths.configFile = ProgramConfig::defaultPath();
    paths.thunderbirdPlaces = {u"/usr/lib/thunderbird/thunderbird"_s,
                               u"/opt/thunderbird/thunderbird"_s, u"/snap/bin/thunderbird"_s};
    return paths;
}

FileResult ensureDataFolder(const QString& dataDir) {
    const QFileInfo info(dataDir);
    if (info.isDir())
        return FileResult::success();
    const QString parent = QFileInfo(QDir::cleanPath(dataDir)).absolutePath();
    QString reason;
    if (!QDir().mkpath(parent)) {
        reason = u"Der übergeordnete Ordner fehlt oder ist kein Ordner."_s;
    } else if (::mkdir(QFile::encodeName(QDir::cleanPath(dataDir)).constData(), 0700) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        return FileResult::success();
    }
    return FileResult::failure(u"Der Datenordner \"%1\" konnte nicht angelegt werden.\n%2"_s.arg(
        QDir::toNativeSeparators(dataDir), reason));
}

QString locateThunderbird(const QStringList& places) {
    const QString onPath = QStandardPaths::findExecutable(u"thunderbird"_s);
    if (!onPath.isEmpty())
        return onPath;
    for (const QString& place : places) {
        const QFileInfo info(place);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}
