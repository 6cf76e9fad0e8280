#pragma once

#include "common/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The numbered lines of the settings file `ini.dat`. Read in either form, plain or enciphered;
// always written enciphered, owner-only, never as plain text on disk.

struct SettingsLines {
    bool exists = false;
    FileResult result;
    QStringList lines;

    // A line the file lacks reads as empty.
    QString line(int index) const { return index < lines.size() ? lines[index] : QString(); }
};

SettingsLines ReadSettings(const QString& path, const QByteArray& key);
// The lines of a settings file's bytes, plain or enciphered.
QStringList parseSettings(QByteArray bytes, const QByteArray& key);
FileResult WriteSettings(const QString& path, const QStringList& lines, const QByteArray& key);

// Line numbers of the settings file, from 0. Lines 1 and 2 hold the mail server's old values
// ("Pass", "User"), 5 and 6 are kept as read.
namespace SettingsLine {
constexpr int MailProgram = 0;
constexpr int AutoExtend = 3;
constexpr int LoginPassword = 4;
constexpr int Kept5 = 5;
constexpr int Kept6 = 6;
constexpr int LastRestore = 7;
// Where a mail program found at start is written, the lines up to here are written back.
constexpr int LastWritten = 8;
} // namespace SettingsLine
