#include "settings/AppSettings.h"

#include "common/TextHelpers.h"
#include "settings/SettingsFile.h"

using namespace Qt::StringLiterals;

using namespace SettingsLine;

AppSettings::AppSettings(QString filePath, QByteArray cipherKey)
    : m_filePath(std::move(filePath)), m_key(std::move(cipherKey)) {}

AppSettings::ReadResult AppSettings::read() {
    const SettingsLines read = ReadSettings(m_filePath, m_key);
    // A missing file changes nothing: a window keeps what it showed last time.
    if (read.exists && read.result)
        m_lines = read.lines;
    return {read.exists, read.result};
}

QString AppSettings::mailProgram() const {
    return line(MailProgram);
}

bool AppSettings::autoExtend() const {
    return TrimText(line(AutoExtend)) == u"True"_s;
}

QString AppSettings::loginPassword() const {
    const QString password = TrimText(line(LoginPassword));
    return password == u"none"_s || password == u"0"_s ? QString() : password;
}

QString AppSettings::shownPassword() const {
    const QString password = TrimText(line(LoginPassword));
    return password == u"none"_s ? QString() : password;
}

QString AppSettings::backupFolder() const {
    return TrimText(line(LastRestore));
}

FileResult AppSettings::saveFromSettingsWindow(bool autoExtend, const QString& password,
                                               const QString& backupFolder) {
    const QString trimmed = TrimText(password);
    return write({u"Host"_s, u"Pass"_s, u"User"_s, autoExtend ? u"True"_s : u"False"_s,
                  trimmed.isEmpty() ? u"none"_s : trimmed, TrimText(line(Kept5)),
                  TrimText(line(Kept6)), backupFolder});
}

FileResult AppSettings::saveMailProgram(const QString& program) {
    QStringList lines{program};
    for (int i = 1; i <= LastWritten; ++i)
        lines.append(i < AutoExtend ? line(i) : TrimText(line(i)));
    return write(lines);
}

FileResult AppSettings::write(const QStringList& lines) {
    const FileResult written = WriteSettings(m_filePath, lines, m_key);
    if (written)
        m_lines = lines;
    return written;
}
