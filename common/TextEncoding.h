#pragma once

// The forms of the program's line files (contracts, document indexes, backup history).
enum class TextEncoding {
    Windows1252, // no byte-order mark
    Utf8Bom,
    Utf16LeBom,
    Utf16BeBom,
};
