#include "common/SyncConflictCopy.h"

#include "common/AppPaths.h"

#include <QDir>
#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace SyncConflictCopy {

namespace {

// What each tool puts between a file's base name and its extension. Words in the tools' English
// and German forms; dates and times in the digits the tools write.
const std::array<QString, 7> kMarkers = {
    // Syncthing: ".sync-conflict-YYYYMMDD-HHMMSS-DEVICE" (the device's short id).
    u"\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}"_s,
    // Nextcloud and ownCloud: " (conflicted copy [user ]YYYY-MM-DD HHMMSS)".
    u" \\(conflicted copy (?:[^()]+ )?\\d{4}-\\d{2}-\\d{2} \\d{6}\\)"_s,
    // The same in German.
    u" \\((?:Konflikt-Kopie|Konfliktkopie) (?:[^()]+ )?\\d{4}-\\d{2}-\\d{2} \\d{6}\\)"_s,
    // ownCloud's older form: "_conflict-YYYYMMDD-HHMMSS".
    u"_conflict-\\d{8}-\\d{6}"_s,
    // Dropbox: " (<computer or user>'s conflicted copy YYYY-MM-DD[ n])".
    u" \\([^()]+ conflicted copy \\d{4}-\\d{2}-\\d{2}[^()]*\\)"_s,
    // Dropbox in German: " (Konfliktkopie von <computer> YYYY-MM-DD)", also as
    // " (<computer>s Konfliktkopie YYYY-MM-DD)".
    u" \\((?:[^()]+ )?Konfliktkopie von [^()]+ \\d{4}-\\d{2}-\\d{2}[^()]*\\)|"
    u" \\([^()]+ Konfliktkopie \\d{4}-\\d{2}-\\d{2}[^()]*\\)"_s,
    // Dropbox's other German wording: " (in Konflikt stehende Kopie von <computer> YYYY-MM-DD)".
    u" \\((?:[^()]+ )?in Konflikt stehende Kopie [^()]*\\d{4}-\\d{2}-\\d{2}[^()]*\\)"_s,
};

const QList<QRegularExpression>& copyPatterns() {
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> made;
        for (const QString& marker : kMarkers)
            made.append(QRegularExpression(u"^(.+?)(?:%1)(\\.[^.]+)?$"_s.arg(marker)));
        return made;
    }();
    return patterns;
}

} // namespace

QString originalOf(const QString& fileName) {
    for (const QRegularExpression& pattern : copyPatterns()) {
        const QRegularExpressionMatch match = pattern.match(fileName);
        if (match.hasMatch())
            return match.captured(1) + match.captured(2);
    }
    return {};
}

bool isSyncToolFile(const QString& fileName) {
    static const QRegularExpression pattern(
        u"^(?:"
        // Syncthing: files being received, the folder marker, ignore list and old versions.
        u"\\.syncthing\\..+\\.tmp|~syncthing~.+\\.tmp|\\.stfolder|\\.stignore|\\.stversions"
        // Nextcloud and ownCloud: the sync journal (with SQLite's side files), the log, a
        // download in progress (".<name>.~<hex>") and the folder's exclusion list.
        u"|\\._?sync_[0-9a-f]+\\.db(?:-wal|-shm|-journal)?|\\.csync_journal\\.db.*"
        u"|\\.(?:owncloud|nextcloud)sync\\.log|\\..+\\.~[0-9a-f]+|\\.sync-exclude\\.lst"
        // Dropbox: its attributes and cache.
        u"|\\.dropbox(?:\\.attr|\\.cache)?"
        // An office program's lock of an open file, which a sync tool carries along.
        u"|\\.~lock\\..+#"
        u")$"_s);
    return pattern.match(fileName).hasMatch();
}

bool isDataFileName(const QString& fileName) {
    const AppPaths names = AppPaths::inDataDir(QString());
    const QStringList fixed = {names.contractFile(), names.settingsFile(), names.webLoginFile(),
                               names.historyFile(), names.extrasFile()};
    // The document indexes ("<key>.dat") and the calendar file the reminders keep.
    return fixed.contains(fileName) || fileName.endsWith(u".dat"_s) || fileName.endsWith(u".ics"_s);
}

QList<Waiting> waitingIn(const QString& dataDir) {
    QList<Waiting> waiting;
    // Only the data folder itself: copies kept aside in konflikte/ wait no more.
    const QStringList names = QDir(dataDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString original = originalOf(name);
        if (!original.isEmpty() && isDataFileName(original))
            waiting.append({name, original});
    }
    return waiting;
}

QString waitingNotice(const Waiting& copy) {
    const QString ofWhat = copy.originalName == AppPaths::inDataDir(QString()).contractFile()
                               ? u"der Vertragsdatei"_s
                               : u"der Datei „%1“"_s.arg(copy.originalName);
    return u"Konfliktkopie „%1“ %2 gefunden – bitte im Programm zusammenführen"_s.arg(copy.copyName,
                                                                                      ofWhat);
}

} // namespace SyncConflictCopy
