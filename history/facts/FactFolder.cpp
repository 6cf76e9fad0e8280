#include "history/facts/FactFolder.h"

#include "history/facts/FactFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace FactFiles;

namespace {

constexpr qint64 kHeadBytes = 4096;

qint64 mtimeOf(const struct stat& info) {
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

bool sameHash(int fd, qint64 offset, qint64 size, quint64 hash) {
    if (size <= 0)
        return true;
    QByteArray bytes;
    return readAt(fd, offset, qsizetype(size), bytes) && hashOf(bytes) == hash;
}

FactLine::Decoded unreadableLine(QByteArray raw, QString reason) {
    FactLine::Decoded decoded;
    decoded.status = FactLine::Decoded::Status::Unreadable;
    decoded.raw = std::move(raw);
    decoded.reason = std::move(reason);
    return decoded;
}

} // namespace

FactFolder::FactFolder(QString folder) : m_folder(QDir::cleanPath(std::move(folder))) {}

qint64 FactFolder::readOffset(const QByteArray& machine) const {
    const auto found = m_files.constFind(machine);
    return found == m_files.constEnd() ? 0 : found->offset;
}

FactFolder::News FactFolder::readNew() {
    QList<Line> lines;
    Sink sink;
    sink.line = [&](Line&& line) { lines.append(std::move(line)); };
    News news = readNew(sink);
    news.lines = std::move(lines);
    return news;
}

FactFolder::News FactFolder::readNew(const Sink& sink) {
    News news;
    auto allGone = [&] {
        QByteArrayList machines = m_files.keys();
        std::sort(machines.begin(), machines.end());
        news.gone = machines;
        m_files.clear();
    };

    const QByteArray folderName = QFile::encodeName(m_folder);
    const int folderFd =
        ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) {
        const int error = errno;
        struct stat info {};
        if (error != ENOENT) {
            const bool link = ::lstat(folderName.constData(), &info) == 0 && S_ISLNK(info.st_mode);
            news.problems.append(FileResult::failure(link ? symbolicLinkError(m_folder, true)
                                                     : error == ENOTDIR
                                                         ? notFolderError(m_folder)
                                                         : readError(m_folder, reason(error))));
        }
        allGone();
        return news;
    }

    // The logs there now, by name.
    struct Candidate {
        QByteArray machine;
        struct stat info;
        int fd = -1;
        qint64 from = 0;
        bool reset = false;
    };
    std::vector<Candidate> candidates;
    if (DIR* dir = ::fdopendir(::dup(folderFd))) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray machine = machineOfFileName(entry->d_name);
            if (machine.isEmpty())
                continue;
            Candidate candidate{machine, {}};
            if (::fstatat(folderFd, entry->d_name, &candidate.info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(candidate.info.st_mode))
                candidates.push_back(std::move(candidate));
        }
        ::closedir(dir);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.machine < b.machine; });

    QSet<QByteArray> present;
    for (const Candidate& candidate : candidates)
        present.insert(candidate.machine);
    QByteArrayList known = m_files.keys();
    std::sort(known.begin(), known.end());
    for (const QByteArray& machine : known) {
        if (!present.contains(machine)) {
            news.gone.append(machine);
            m_files.remove(machine);
        }
    }

    // First what to read of each log, so that the progress knows the whole.
    qint64 total = 0;
    std::vector<Candidate*> toRead;
    for (Candidate& candidate : candidates) {
        const auto found = m_files.find(candidate.machine);
        const struct stat& seen = candidate.info;
        if (found != m_files.end() && found->device == quint64(seen.st_dev) &&
            found->inode == quint64(seen.st_ino) && found->size == seen.st_size &&
            found->mtimeNs == mtimeOf(seen))
            continue; // unchanged
        const QString path = m_folder + u'/' + logFileName(candidate.machine);
        const int fd =
            ::openat(folderFd, QFile::encodeName(logFileName(candidate.machine)).constData(),
                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            if (errno != ENOENT && errno != ELOOP)
                news.problems.append(FileResult::failure(readError(path, reason(errno))));
            continue;
        }
        if (::fstat(fd, &candidate.info) != 0 || !S_ISREG(candidate.info.st_mode)) {
            ::close(fd);
            continue;
        }
        candidate.fd = fd;
        if (found != m_files.end()) {
            const Mark& state = *found;
            candidate.reset = candidate.info.st_size < state.offset ||
                              !sameHash(fd, 0, state.headSize, state.headHash) ||
                              !sameHash(fd, state.lastLineStart, state.offset - state.lastLineStart,
                                        state.lastLineHash);
            candidate.from = candidate.reset ? 0 : state.offset;
        }
        total += candidate.info.st_size - candidate.from;
        toRead.push_back(&candidate);
    }
    ::close(folderFd);

    qint64 done = 0;
    for (Candidate* candidate : toRead) {
        const QByteArray& machine = candidate->machine;
        const QString path = m_folder + u'/' + logFileName(machine);
        if (candidate->reset) {
            news.reset.append(machine);
            if (sink.reset)
                sink.reset(machine);
        }
        Mark& state = m_files[machine];
        if (candidate->reset)
            state = Mark{};
        qint64 lastLineStart = state.lastLineStart;
        const qint64 size = candidate->info.st_size;
        const Scanned scanned = scanLines(
            candidate->fd, candidate->from, size,
            [&](qint64 offset, QByteArrayView bytes, bool tooLong) {
                Line line{machine, offset,
                          tooLong ? unreadableLine(bytes.toByteArray(), u"Zeile zu lang"_s)
                                  : m_decoder.decode(bytes, machine)};
                lastLineStart = offset;
                if (sink.line)
                    sink.line(std::move(line));
            },
            [&](qint64 read) {
                if (sink.progress)
                    sink.progress(done + read, total);
            });
        done += size - candidate->from;
        if (scanned.error != 0)
            news.problems.append(FileResult::failure(readError(path, reason(scanned.error))));

        // The own log's unfinished line: reported once, until it is ended.
        if (scanned.error == 0 && scanned.end < size && machine == m_ownMachine &&
            state.tornReportedAt != scanned.end) {
            QByteArray tail;
            const qint64 kept = scanned.tooLong ? kKeptOfLongLine : size - scanned.end;
            if (readAt(candidate->fd, scanned.end, qsizetype(kept), tail)) {
                Line line{machine, scanned.end, unreadableLine(tail, u"unvollständige Zeile"_s),
                          true};
                if (sink.line)
                    sink.line(std::move(line));
                state.tornReportedAt = scanned.end;
            }
        }

        // What the next read compares to see that the bytes read are still the same.
        state.offset = scanned.end;
        state.lastLineStart = lastLineStart;
        QByteArray bytes;
        state.lastLineHash =
            readAt(candidate->fd, lastLineStart, state.offset - lastLineStart, bytes)
                ? hashOf(bytes)
                : 0;
        state.headSize = qMin(kHeadBytes, state.offset);
        state.headHash = readAt(candidate->fd, 0, state.headSize, bytes) ? hashOf(bytes) : 0;
        // With a read error the size is not taken, so the next read tries again.
        state.size = scanned.error == 0 ? size : -1;
        state.device = candidate->info.st_dev;
        state.inode = candidate->info.st_ino;
        state.mtimeNs = mtimeOf(candidate->info);
        ::close(candidate->fd);
        candidate->fd = -1;
    }
    return news;
}
