#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The 8-bit code page of the data files. The five bytes that Windows-1252 leaves undefined
// map to the C1 controls of the same value, so every byte survives a read and a write.
namespace Windows1252 {

QString toUnicode(QByteArrayView bytes);
// A character the code page lacks becomes '?'.
QByteArray fromUnicode(QStringView text);
bool canEncode(QStringView text);
// Writes the text's bytes at `out` (room for text.size() bytes); false, at the first character
// the code page lacks, with the bytes up to it written.
bool encodeInto(QStringView text, char* out);

} // namespace Windows1252
