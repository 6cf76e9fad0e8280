// Any bytes as a settings file: the test for enciphered text and the reading never crash.
#include "common/TextHelpers.h"
#include "common/Windows1252.h"
#include "settings/SettingsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IsEnciphered(Windows1252::toUnicode(bytes));
    const QStringList lines = parseSettings(bytes, "kRamfolpesu");
    for (const QString& line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n'))
            __builtin_trap();
    }
    return 0;
}
