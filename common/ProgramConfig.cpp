#include "common/ProgramConfig.h"

#include "common/SafeWrite.h"
#include "common/Windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
const QString kDefaultCipherKey = u"kRamfolpesu"_s;
}

namespace {

// `kalvenor.conf` is read through QSettings, as Qt programs read their config files: the user
// writes it by hand, and a quoted key or one with spaces around it means what it means to any
// other Qt program. (The data folder's `extras.ini` holds the user's texts and has its own format,
// see ExtrasSettings.) A FIFO or device in the file's place would block or flood QSettings: only a
// regular file, or none yet, is read and written.
bool usable(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

} // namespace

ProgramConfig::ProgramConfig(QString filePath) : m_filePath(std::move(filePath)) {}

QString ProgramConfig::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/kalvenor/kalvenor.conf"_s;
}

QByteArray ProgramConfig::cipherKey() const {
    if (!usable(m_filePath))
        return Windows1252::fromUnicode(kDefaultCipherKey);
    const QSettings settings(m_filePath, QSettings::IniFormat);
    const QVariant value = settings.value(u"CipherKey"_s);
    // A list value means the key held a comma; QSettings split it.
    QString key = value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                           : value.toString();
    // An empty key would store the files unenciphered: keep the default instead.
    if (key.isEmpty())
        key = kDefaultCipherKey;
    return Windows1252::fromUnicode(key);
}

bool ProgramConfig::packFiles() const {
    if (!usable(m_filePath))
        return true;
    return QSettings(m_filePath, QSettings::IniFormat).value(u"PackFiles"_s, true).toBool();
}

void ProgramConfig::setPackFiles(bool pack) const {
    if (!usable(m_filePath) || !makeOwnerFolders(QFileInfo(m_filePath).path()))
        return;
    {
        QSettings settings(m_filePath, QSettings::IniFormat);
        settings.setValue(u"PackFiles"_s, pack);
        settings.sync();
    }
    QFile::setPermissions(m_filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
