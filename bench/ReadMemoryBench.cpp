// Peak memory of reading one large line file, in each encoding, beside a process that only
// starts: the readers of the data files hold at most the file's bytes and its decoded lines,
// about 3 × the file's size.

#include "common/TextFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs `work` in a child process and returns the child's peak resident memory in bytes.
template <typename Work> long peakOfChild(Work work) {
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss * 1024L;
}

} // namespace

int main() {
    constexpr qsizetype kSize = 50'000'000;
    QTemporaryDir folder;
    const std::pair<const char*, QByteArray> marks[] = {
        {"Windows-1252", QByteArray()},
        {"UTF-8 with mark", "\xEF\xBB\xBF"},
        {"UTF-16 LE with mark", "\xFF\xFE"},
    };
    // The files are written first, so that no child inherits their bytes from this process.
    for (const auto& [name, mark] : marks) {
        QFile out(folder.filePath(QString::fromLatin1(name)));
        out.open(QIODevice::WriteOnly);
        out.write(mark + QByteArray(kSize - mark.size(), 'x'));
    }
    const long base = peakOfChild([] { TextFile::read(u"/nonexistent"_s); });
    std::printf("%-22s %12s %12s %8s\n", "file (one line)", "bytes", "peak - base", "ratio");
    for (const auto& [name, mark] : marks) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        const long peak = peakOfChild([&] { TextFile::read(path); });
        std::printf("%-22s %12lld %12ld %8.2f\n", name, static_cast<long long>(kSize), peak - base,
                    double(peak - base) / double(kSize));
    }
    return 0;
}
