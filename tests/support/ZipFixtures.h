#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// Builds and reads ZIP archives with libzip for tests.
namespace ZipFixtures {

struct Entry {
    QByteArray name;
    QByteArray content;
    bool symlink = false; // a Unix symbolic-link entry whose content is the link's target
    bool stored = false;  // not compressed, so tests can damage the data in place
};

void writeArchive(const QString& path, const std::vector<Entry>& entries);
// Writes stored entries byte by byte, as libzip never would: duplicate names allowed.
void writeRawArchive(const QString& path, const std::vector<Entry>& entries);

struct EntryInfo {
    QString name;
    QByteArray content;
    bool deflated = false;
    bool utf8Flag = false; // the central directory flags the name as UTF-8 (bit 11)
    QDateTime modified;
};
std::vector<EntryInfo> readArchive(const QString& path);

} // namespace ZipFixtures
