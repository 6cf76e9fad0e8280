// The archive module: ZIP archives of the backup, written and read by libzip.

#include "backup/ZipArchive.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zip.h>

namespace {

constexpr int kDeflateLevel = 6;

// One listed file as libzip's source of an entry. libzip reads it only while it writes the
// archive, in zip_close; the listener hears of the bytes read and of the end of the file.
struct FileSource {
    ZipPackListener* listener;
    int index;
    QString path;
    qint64 size;
    time_t mtime;
    QFile file;
    zip_error_t error;

    static zip_int64_t callback(void* userdata, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* self = static_cast<FileSource*>(userdata);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            self->file.setFileName(self->path);
            if (!self->file.open(QIODevice::ReadOnly)) {
                zip_error_set(&self->error, ZIP_ER_OPEN, 0);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ: {
            const qint64 n = self->file.read(static_cast<char*>(data), qint64(length));
            if (n < 0) {
                zip_error_set(&self->error, ZIP_ER_READ, 0);
                return -1;
            }
            if (n == 0)
                self->listener->entryRead(self->index);
            else
                self->listener->read(n);
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            self->file.close();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = zip_uint64_t(self->size);
            stat->mtime = self->mtime;
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&self->error);
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    static zip_source_t* create(zip_t* archive, ZipPackListener* listener, int index,
                                const QString& path) {
        const QFileInfo info(path);
        auto* self = new FileSource{
            listener, index, path, info.size(), time_t(info.lastModified().toSecsSinceEpoch()),
            {},       {}};
        zip_error_init(&self->error);
        zip_source_t* source = zip_source_function(archive, &FileSource::callback, self);
        if (!source) {
            zip_error_fini(&self->error);
            delete self;
        }
        return source;
    }
};

int cancelRequested(zip_t*, void* listener) {
    return static_cast<ZipPackListener*>(listener)->cancelled() ? 1 : 0;
}

class LibzipPacker : public ZipPacker {
  public:
    explicit LibzipPacker(ZipPackListener& listener) : m_listener(listener) {}
    ~LibzipPacker() override { discard(); }

    QString open(const QString& path) override {
        int error = 0;
        m_archive =
            zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (m_archive)
            return {};
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&details));
        zip_error_fini(&details);
        return reason;
    }

    bool add(const QString& path, const QByteArray& name, int index) override {
        zip_source_t* source = FileSource::create(m_archive, &m_listener, index, path);
        if (!source)
            return false;
        const zip_int64_t at =
            zip_file_add(m_archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (at < 0) {
            zip_source_free(source);
            return false;
        }
        zip_set_file_compression(m_archive, zip_uint64_t(at), ZIP_CM_DEFLATE, kDeflateLevel);
        zip_file_set_mtime(m_archive, zip_uint64_t(at),
                           QFileInfo(path).lastModified().toSecsSinceEpoch(), 0);
        return true;
    }

    void discard() override {
        if (m_archive)
            zip_discard(m_archive);
        m_archive = nullptr;
    }

    Closed close() override {
        zip_register_cancel_callback_with_state(m_archive, cancelRequested, nullptr, &m_listener);
        Closed closed;
        if (zip_close(m_archive) == 0) {
            m_archive = nullptr;
            closed.written = true;
            return closed;
        }
        closed.cancelled = zip_error_code_zip(zip_get_error(m_archive)) == ZIP_ER_CANCELLED;
        closed.reason = QString::fromLocal8Bit(zip_strerror(m_archive));
        discard();
        return closed;
    }

  private:
    ZipPackListener& m_listener;
    zip_t* m_archive = nullptr;
};

class LibzipUnpacker : public ZipUnpacker {
  public:
    ~LibzipUnpacker() override {
        if (m_archive)
            zip_discard(m_archive);
    }

    bool open(const QString& path) override {
        int error = 0;
        m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        return m_archive != nullptr;
    }

    qint64 count() const override { return zip_get_num_entries(m_archive, 0); }

    Entry entry(qint64 i) const override {
        const auto index = zip_uint64_t(i);
        Entry entry;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return entry;
        entry.readable = true;
        entry.name = QString::fromUtf8(stat.name);
        entry.mtime = (stat.valid & ZIP_STAT_MTIME) ? qint64(stat.mtime) : 0;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        entry.symlink =
            zip_file_get_external_attributes(m_archive, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
        return entry;
    }

    bool read(qint64 index, QIODevice& out) override {
        zip_file_t* entry = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
        if (!entry)
            return false;
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        bool ok = true;
        while (ok) {
            const zip_int64_t n = zip_fread(entry, chunk.data(), zip_uint64_t(chunk.size()));
            if (n == 0)
                break;
            ok = n > 0 && out.write(chunk.constData(), n) == n;
        }
        zip_fclose(entry);
        return ok;
    }

  private:
    zip_t* m_archive = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT ZipPacker* kalvenorMakeZipPacker(ZipPackListener& listener) {
    return new LibzipPacker(listener);
}

extern "C" Q_DECL_EXPORT ZipUnpacker* kalvenorMakeZipUnpacker() {
    return new LibzipUnpacker;
}
