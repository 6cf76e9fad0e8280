#include "history/facts/MachineId.h"

#include "common/SafeWrite.h"
#include "history/facts/Fact.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The canonical path of a folder that may not exist yet: that of its nearest existing parent
// with the rest appended.
QString canonicalFolder(const QString& folder) {
    QString rest;
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    for (;;) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest);
        const QFileInfo info(path);
        if (info.path() == path)
            return QDir::cleanPath(QDir(folder).absolutePath());
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        path = info.path();
    }
}

FileResult ownerFolder(const QString& folder) {
    if (const FileResult made = makeOwnerFolders(folder); !made)
        return made;
    ::chmod(QFile::encodeName(folder).constData(), 0700); // also when it was there already
    return FileResult::success();
}

} // namespace

QString MachineId::standardFolder() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(state))
        return QDir::cleanPath(state) + u"/kalvenor"_s;
    return QDir::homePath() + u"/.local/state/kalvenor"_s;
}

MachineId::MachineId(QString stateFolder) : m_folder(std::move(stateFolder)) {}

QString MachineId::idFile() const {
    return QDir(m_folder).filePath(u"machine-id"_s);
}

QString MachineId::writtenFile(const QString& logFolder) const {
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonicalFolder(logFolder)),
                                                     QCryptographicHash::Sha256)
                                .toHex();
    return QDir(m_folder).filePath(u"log-%1.written"_s.arg(QString::fromLatin1(hash.left(16))));
}

QByteArray MachineId::makeRandomId() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

FileResult MachineId::load() {
    m_notice.clear();
    const FileBytes read = readFileBytes(idFile(), 4096);
    if (read.exists && read.result.ok) {
        QByteArray text = read.bytes;
        if (text.endsWith('\n'))
            text.chop(1);
        if (Fact::isMachineId(text)) {
            m_id = text;
            return FileResult::success();
        }
    }
    if (!read.exists)
        return keep(makeRandomId());
    return renew(
        u"Die Rechnerkennung in \"%1\" war beschädigt; Kalvenor hat eine neue angelegt. "
        "Der Verlauf dieses Rechners wird ab jetzt in einer neuen Datei fortgeschrieben."_s.arg(
            QDir::toNativeSeparators(idFile())));
}

FileResult MachineId::renew(const QString& notice) {
    m_notice = notice;
    return keep(makeRandomId());
}

FileResult MachineId::keep(const QByteArray& id) {
    m_id = id;
    if (const FileResult folder = ownerFolder(m_folder); !folder)
        return folder;
    return writeFileSafely(idFile(), id + '\n');
}

qint64 MachineId::lastWritten(const QString& logFolder) const {
    const FileBytes read = readFileBytes(writtenFile(logFolder), 4096);
    if (!read.exists || !read.result.ok)
        return 0;
    // "machine seq": the number counts only for the current id.
    const QList<QByteArray> parts = read.bytes.trimmed().split(' ');
    if (parts.size() != 2 || parts[0] != m_id)
        return 0;
    bool ok = false;
    const qint64 seq = parts[1].toLongLong(&ok);
    return ok && seq > 0 ? seq : 0;
}

FileResult MachineId::setLastWritten(const QString& logFolder, qint64 seq) {
    if (const FileResult folder = ownerFolder(m_folder); !folder)
        return folder;
    return writeFileSafely(writtenFile(logFolder), m_id + ' ' + QByteArray::number(seq) + '\n');
}
