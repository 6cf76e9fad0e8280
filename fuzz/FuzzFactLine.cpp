// Any bytes as a line of a history log: a line that reads as a fact is exactly that fact's one
// encoding, and any bytes as a whole log: the folder reader hands over each complete line at
// its offset.
#include "history/facts/FactFolder.h"
#include "history/facts/FactLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const QByteArray kMachine = "0123456789abcdef0123456789abcdef";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const FactLine::Decoded decoded = FactLine::decode(bytes, kMachine);
    if (decoded.ok()) {
        if (!decoded.fact.problem().isEmpty() || FactLine::encode(decoded.fact) != bytes)
            __builtin_trap();
    } else if (decoded.raw != bytes) {
        __builtin_trap();
    }

    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(kMachine) + QStringLiteral(".log"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes.data(), bytes.size());
    }
    FactFolder reader(folder.path());
    const FactFolder::News news = reader.readNew();
    qint64 expected = 0;
    for (const FactFolder::Line& line : news.lines) {
        const qsizetype end = bytes.indexOf('\n', line.offset);
        if (line.offset != expected || end < 0)
            __builtin_trap();
        const QByteArrayView whole = bytes.sliced(line.offset, end - line.offset);
        const bool tooLong = whole.size() > 1 << 20; // only its start is kept
        if (line.decoded.ok() ? FactLine::encode(line.decoded.fact) != whole
                              : !tooLong && line.decoded.raw != whole)
            __builtin_trap();
        expected = end + 1;
    }
    if (expected != bytes.lastIndexOf('\n') + 1)
        __builtin_trap();
    QFile::remove(path);
    return 0;
}
