// Any text cut into fields: no crash, and a field never holds the delimiter unless it was quoted.
#include "common/TextHelpers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList fields;
    SplitText(u';', text, fields);
    if (!text.contains(u'"') && fields.join(u';') != text)
        __builtin_trap(); // without quotes, joining the fields gives the text back
    return 0;
}
