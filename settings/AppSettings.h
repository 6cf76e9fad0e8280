#pragma once

#include "common/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The settings file `ini.dat` as typed fields: the only place that knows which setting stands
// on which line. The lines the program does not use are kept as read and written back.
class AppSettings {
  public:
    AppSettings(QString filePath, QByteArray cipherKey);

    const QString& filePath() const { return m_filePath; }

    // Reads the file again. A missing file, or one that cannot be read (which is reported),
    // leaves the fields as they were: empty before the first read.
    struct ReadResult {
        bool exists = false;
        FileResult result;
    };
    ReadResult read();

    QString mailProgram() const;   // line 1, as stored
    bool autoExtend() const;       // line 4 is "True"
    QString loginPassword() const; // line 5, trimmed; empty for "none", "0" or nothing
    QString shownPassword() const; // line 5 as the settings window shows it: empty for "none"
    QString backupFolder() const;  // line 8, trimmed

    // What the settings window writes: its eight lines, with the lines it does not show kept.
    FileResult saveFromSettingsWindow(bool autoExtend, const QString& password,
                                      const QString& backupFolder);
    // A mail program found at start goes into line 1; the other lines stay, trimmed from line 4.
    FileResult saveMailProgram(const QString& program);

  private:
    QString line(int index) const { return index < m_lines.size() ? m_lines[index] : QString(); }
    FileResult write(const QStringList& lines);

    QString m_filePath;
    QByteArray m_key;
    QStringList m_lines;
};
