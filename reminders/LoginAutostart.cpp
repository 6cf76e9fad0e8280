#include "reminders/LoginAutostart.h"

#include "common/AppPaths.h"
#include "common/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// One argument of an Exec line: quoted, with the characters the quoting reserves escaped, '%'
// doubled (field codes), then the backslashes doubled once more for the string value.
QString execArgument(const QString& argument) {
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted.replace(u"\\"_s, u"\\\\"_s);
    return u'"' + quoted + u'"';
}

} // namespace

LoginAutostart::LoginAutostart(QString folder, QString programFile)
    : m_folder(std::move(folder)), m_programFile(std::move(programFile)) {
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
}

QString LoginAutostart::standardFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/autostart/"_s;
}

QByteArray LoginAutostart::entryText(const QString& programFile) {
    // GLib looks for the program of an Exec line before it expands "%%" to '%': a program whose
    // path holds '%' is started through env, which GLib finds and which then gets the real path.
    const QString exec = (programFile.contains(u'%') ? u"/usr/bin/env "_s : QString()) +
                         execArgument(programFile) + u" --notify"_s;
    return (u"[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Kalvenor-Erinnerung\n"
            "Comment=Erinnert beim Anmelden an fällige Kündigungstermine\n"
            "Exec="_s +
            exec + u"\nIcon="_s + AppPaths::desktopId() +
            u"\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "X-GNOME-Autostart-enabled=true\n"_s)
        .toUtf8();
}

QString LoginAutostart::filePath() const {
    return m_folder + AppPaths::desktopId() + u"-erinnerung.desktop"_s;
}

bool LoginAutostart::isOn() const {
    return QFileInfo(filePath()).isFile();
}

FileResult LoginAutostart::setOn(bool on) const {
    if (!on) {
        if (!QFileInfo::exists(filePath()) || QFile::remove(filePath()))
            return FileResult::success();
        return FileResult::failure(
            u"Der Autostart-Eintrag \"%1\" konnte nicht entfernt werden."_s.arg(filePath()));
    }
    if (!QDir().mkpath(m_folder)) {
        return FileResult::failure(
            u"Der Ordner \"%1\" konnte nicht angelegt werden."_s.arg(m_folder));
    }
    return writeFileSafely(filePath(), entryText(m_programFile), FileAccess::UserChoice);
}
