#include "settings/ExtrasSettings.h"

#include "common/SafeWrite.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A value stays on its line: backslash, CR and LF are written as \\, \r and \n.
QString escaped(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else
            out += c;
    }
    return out;
}

QString unescaped(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

} // namespace

ExtrasSettings::ExtrasSettings(QString filePath) : m_filePath(std::move(filePath)) {}

ExtrasSettings::ReadResult ExtrasSettings::read() {
    const FileBytes file = readFileBytes(m_filePath, kMaxBytes);
    if (!file.exists)
        m_values.clear();
    else if (file.result)
        m_values = parse(file.bytes);
    m_unreadable = file.exists && !file.result;
    if (!file.tooLarge)
        return {file.exists, false, file.result};
    m_values.clear(); // the defaults
    return {file.exists, true,
            FileResult::failure(file.result.error +
                                u"\nKalvenor nimmt für die Erinnerungen und den Absender die "
                                "Standardwerte und lässt die Datei unverändert."_s)};
}

QString ExtrasSettings::value(const QString& group, const QString& key,
                              const QString& fallback) const {
    return m_values.value(group).value(key, fallback);
}

bool ExtrasSettings::contains(const QString& group, const QString& key) const {
    return m_values.value(group).contains(key);
}

FileResult ExtrasSettings::setValue(const QString& group, const QString& key,
                                    const QString& value) {
    return setValues(group, {{key, value}});
}

FileResult ExtrasSettings::setValues(const QString& group,
                                     const QList<std::pair<QString, QString>>& values) {
    if (m_unreadable) {
        if (const ReadResult again = read(); !again.result) {
            return FileResult::failure(again.result.error +
                                       u"\nDie Einstellung wurde nicht gespeichert."_s);
        }
    }
    Values changed = m_values;
    for (const auto& [key, value] : values)
        changed[group][key] = value;
    if (changed == m_values)
        return FileResult::success(); // nothing new: no file is created for it
    const FileResult written = writeFileSafely(m_filePath, format(changed));
    if (written)
        m_values = std::move(changed);
    return written;
}

QByteArray ExtrasSettings::format(const Values& values) {
    QString text;
    for (auto group = values.begin(); group != values.end(); ++group) {
        if (!text.isEmpty())
            text += u'\n';
        text += u'[' + group.key() + u"]\n"_s;
        for (auto entry = group->begin(); entry != group->end(); ++entry)
            text += entry.key() + u'=' + escaped(entry.value()) + u'\n';
    }
    return text.toUtf8();
}

ExtrasSettings::Values ExtrasSettings::parse(const QByteArray& bytes) {
    Values values;
    QString group;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            group = trimmed.sliced(1, trimmed.size() - 2).trimmed().toString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        values[group][line.first(equals).trimmed().toString()] = unescaped(line.sliced(equals + 1));
    }
    return values;
}
