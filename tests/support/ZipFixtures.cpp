#include "support/ZipFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

namespace ZipFixtures {

void writeArchive(const QString& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Entry& entry : entries) {
        // libzip frees the copy; binary content may hold NUL bytes.
        void* copy = malloc(size_t(std::max<qsizetype>(entry.content.size(), 1)));
        memcpy(copy, entry.content.constData(), size_t(entry.content.size()));
        zip_source_t* source =
            zip_source_buffer(archive, copy, zip_uint64_t(entry.content.size()), 1);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        if (entry.stored)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (entry.symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

void writeRawArchive(const QString& path, const std::vector<Entry>& entries) {
    QByteArray out, central;
    const auto u16 = [](QByteArray& b, quint16 v) {
        b.append(char(v & 0xff)).append(char(v >> 8));
    };
    const auto u32 = [&](QByteArray& b, quint32 v) {
        u16(b, quint16(v & 0xffff));
        u16(b, quint16(v >> 16));
    };
    for (const Entry& entry : entries) {
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(entry.content.constData()),
                          uInt(entry.content.size())));
        const quint32 offset = quint32(out.size());
        u32(out, 0x04034b50);
        u16(out, 20);
        u16(out, 0x0800);
        u16(out, 0);
        u16(out, 0);
        u16(out, 0x21);
        u32(out, crc);
        u32(out, quint32(entry.content.size()));
        u32(out, quint32(entry.content.size()));
        u16(out, quint16(entry.name.size()));
        u16(out, 0);
        out += entry.name + entry.content;
        u32(central, 0x02014b50);
        u16(central, 20);
        u16(central, 20);
        u16(central, 0x0800);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0x21);
        u32(central, crc);
        u32(central, quint32(entry.content.size()));
        u32(central, quint32(entry.content.size()));
        u16(central, quint16(entry.name.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u32(central, 0);
        u32(central, offset);
        central += entry.name;
    }
    const quint32 centralOffset = quint32(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, quint16(entries.size()));
    u16(out, quint16(entries.size()));
    u32(out, quint32(central.size()));
    u32(out, centralOffset);
    u16(out, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(out);
}

std::vector<EntryInfo> readArchive(const QString& path) {
    std::vector<EntryInfo> result;
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(archive, nullptr) << "error " << error;
    if (!archive)
        return result;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        EntryInfo info;
        info.name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW));
        info.deflated = stat.comp_method == ZIP_CM_DEFLATE;
        info.modified = QDateTime::fromSecsSinceEpoch(stat.mtime);
        QByteArray content(qsizetype(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(file, content.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(file);
        info.content = content;
        result.push_back(info);
    }
    zip_discard(archive);

    // Bit 11 of each central directory header's flags, read from the bytes themselves.
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= bytes.size();
         at = bytes.indexOf("PK\x01\x02", at + 4)) {
        const auto u16 = [&](qsizetype offset) {
            return int(uchar(bytes[at + offset])) | int(uchar(bytes[at + offset + 1])) << 8;
        };
        const QString name = QString::fromUtf8(bytes.mid(at + 46, u16(28)));
        for (EntryInfo& info : result) {
            if (info.name == name)
                info.utf8Flag = (u16(8) & 0x0800) != 0;
        }
    }
    return result;
}

} // namespace ZipFixtures
