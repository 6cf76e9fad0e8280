#pragma once

#include "common/FileResult.h"

#include <QList>
#include <QMap>
#include <QString>

#include <utility>

// The user's data for the program's newer features (reminders, the sender of letters, …):
// `extras.ini` in the data folder, so that backup, restore and moving carry it. INI in UTF-8,
// written safely and owner-only, and created only when a value is first set. The contract file
// and `ini.dat` stay exactly as they are.
//
// Read and written here rather than through QSettings, which cannot give back what the user
// typed: it reads a value with a comma as a list ("Müller, Söhne" comes back as "Müller" and
// "Söhne"), one starting with '@' as typed data ("@Invalid()" comes back as nothing), drops the
// spaces around a value and the quotes of a quoted one. It writes non-ASCII keys %-encoded, drops
// the comments of a hand-edited file, and writes the file its own way, readable by all, instead
// of through the safe write (owner-only from the start, every byte checked, the folder synced).
class ExtrasSettings {
  public:
    explicit ExtrasSettings(QString filePath);

    const QString& filePath() const { return m_filePath; }

    // The file holds a few settings: one larger than this is not read (the defaults apply).
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // Reads the file again; a missing file means no values. One that cannot be read (or is too
    // large to be one) leaves the values as they were and reports why; while it stays so, no
    // value is written, so that the file is never replaced by what the program has in memory.
    struct ReadResult {
        bool exists = false;
        bool tooLarge = false;
        FileResult result;
    };
    ReadResult read();

    // `group` and `key` are plain names (letters, digits, '_', '-', '.').
    QString value(const QString& group, const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& group, const QString& key) const;
    // Sets values and writes the whole file at once; on failure nothing changes in memory. A file
    // that could not be read is read again first and not written while it stays unreadable.
    FileResult setValue(const QString& group, const QString& key, const QString& value);
    FileResult setValues(const QString& group, const QList<std::pair<QString, QString>>& values);

    // The text of the file for these values, and the values of such a text.
    using Values = QMap<QString, QMap<QString, QString>>;
    static QByteArray format(const Values& values);
    static Values parse(const QByteArray& bytes);

  private:
    QString m_filePath;
    Values m_values;
    bool m_unreadable = false;
};
