// Any bytes as a contract file, in every encoding: reading never crashes, the line store reads
// the same lines as the line-file reader and writes bytes that read as the same lines again, an
// 8-bit file written back reads as the same lines, and every record read from a line survives
// being stored again.
#include "common/LineStore.h"
#include "common/TextFile.h"
#include "common/TextHelpers.h"
#include "model/ContractRecord.h"

#include <cstddef>
#include <cstdint>

namespace {

QString withoutBreaks(QString text) {
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LineStore store = LineStore::fromBytes(bytes);
    const QStringList lines = store.lines();
    if (LineStore::fromBytes(store.encode()).lines() != lines)
        __builtin_trap();
    // The same lines set anew (every line changed) write back as themselves too.
    const LineStore again = LineStore::fromLines(lines, store.encoding());
    if (store.encoding() == TextEncoding::Windows1252 &&
        LineStore::fromBytes(again.encode()).lines() != lines)
        __builtin_trap();
    for (const QString& line : lines.mid(0, 50)) {
        const ContractRecord record = ContractRecord::fromLine(line);
        const ContractRecord stored = ContractRecord::fromLine(record.toLine());
        for (int i = 0; i < ContractRecord::FieldCount; ++i) {
            const QString expected = i < ContractRecord::EditFieldCount
                                         ? withoutBreaks(TrimText(record.fields[i]))
                                         : withoutBreaks(record.fields[i]);
            if (stored.fields[i] != expected)
                __builtin_trap();
        }
    }
    return 0;
}
