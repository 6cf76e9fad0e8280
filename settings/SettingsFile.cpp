#include "settings/SettingsFile.h"

#include "common/SafeWrite.h"
#include "common/TextFile.h"
#include "common/TextHelpers.h"
#include "common/Windows1252.h"
#include "settings/Cipher.h"

using namespace Qt::StringLiterals;

namespace {

// The bytes up to the first byte 0, as Windows-1252 text.
QString textUpToNul(const QByteArray& bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    return Windows1252::toUnicode(nul < 0 ? QByteArrayView(bytes)
                                          : QByteArrayView(bytes).first(nul));
}

} // namespace

QStringList parseSettings(QByteArray bytes, const QByteArray& key) {
    QString text = textUpToNul(bytes);
    if (IsEnciphered(text)) {
        Decode(key, bytes);
        text = textUpToNul(bytes);
    }
    return TextFile::splitLines(text);
}

SettingsLines ReadSettings(const QString& path, const QByteArray& key) {
    SettingsLines settings;
    // The settings are a few lines: a file of megabytes is no settings file the program wrote.
    constexpr qint64 kMaxBytes = 1024 * 1024;
    FileBytes file = readFileBytes(path, kMaxBytes);
    settings.exists = file.exists;
    settings.result = file.result;
    if (!file.exists || !file.result)
        return settings;

    settings.lines = parseSettings(std::move(file.bytes), key);
    return settings;
}

FileResult WriteSettings(const QString& path, const QStringList& lines, const QByteArray& key) {
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    QByteArray bytes = Windows1252::fromUnicode(text);
    Encode(key, bytes);
    return writeFileSafely(path, bytes, FileAccess::OwnerOnly);
}
