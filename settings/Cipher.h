#pragma once

#include <QByteArray>

// The Vigenère byte cipher of the settings and web-login files: each byte is shifted by the
// key byte at its position modulo the key length, wrapping at 256. The key restarts with
// every buffer; an empty key leaves the data as it is.

void Encode(const QByteArray& key, QByteArray& buffer);
void Decode(const QByteArray& key, QByteArray& buffer);
QByteArray EncodeString(const QByteArray& key, const QByteArray& text);
QByteArray DecodeString(const QByteArray& key, const QByteArray& text);
