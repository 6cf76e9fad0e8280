#include "support/TempFolder.h"

#include "common/DataFolderLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

TempFolder::TempFolder() {
    EXPECT_TRUE(m_dir.isValid());
}

QString TempFolder::path(const QString& name) const {
    return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
}

QString TempFolder::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString file = path(name);
    writeWholeFile(file, bytes);
    return file;
}

QByteArray TempFolder::readFile(const QString& name) const {
    return readWholeFile(path(name));
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

int fileMode(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QProcessEnvironment programEnvironment(const TempFolder& home) {
    // A runtime folder of its own, private as a desktop session's is.
    const QString runtime = home.path(QStringLiteral("run"));
    ::mkdir(QFile::encodeName(runtime).constData(), 0700);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.path(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path(QStringLiteral("cache")));
    return env;
}

bool waitForProgramWindow(const TempFolder& home, int milliseconds) {
    const QString dataDir = home.path(QStringLiteral("share/kalvenordata"));
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        // The socket appears once the lock on the data folder is held.
        if (QFileInfo(dataDir).isDir() && QFileInfo::exists(DataFolderLock::socketName(
                                              dataDir, DataFolderLock::handOverFolder())))
            return true;
        QThread::msleep(50);
    }
    return false;
}
