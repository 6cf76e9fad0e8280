// Any bytes as a web-login file: reading, searching and the stored text never crash, and the
// stored text has no line break at either end.
#include "common/TextHelpers.h"
#include "settings/WebLoginStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = WebLoginStore::parse(bytes, "kRamfolpesu");
    QStringList fields;
    for (const QString& line : lines.mid(0, 50))
        SplitText(u';', line, fields);
    const QString text = WebLoginStore::plainText(lines);
    if (!text.isEmpty() && (text.front().unicode() <= 32 || text.back().unicode() <= 32))
        __builtin_trap();
    return 0;
}
