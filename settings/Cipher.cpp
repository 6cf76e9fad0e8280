#include "settings/Cipher.h"

namespace {

template <typename Shift> void applyKey(const QByteArray& key, QByteArray& buffer, Shift shift) {
    const qsizetype keyLength = key.size();
    if (keyLength == 0 || buffer.isEmpty())
        return;
    auto* data = reinterpret_cast<unsigned char*>(buffer.data());
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const qsizetype size = buffer.size();
    qsizetype j = 0;
    for (qsizetype i = 0; i < size; ++i) {
        data[i] = static_cast<unsigned char>(shift(data[i], k[j]));
        if (++j == keyLength)
            j = 0;
    }
}

} // namespace

void Encode(const QByteArray& key, QByteArray& buffer) {
    applyKey(key, buffer, [](unsigned b, unsigned k) { return b + k; });
}

void Decode(const QByteArray& key, QByteArray& buffer) {
    applyKey(key, buffer, [](unsigned b, unsigned k) { return b + 256 - k; });
}

QByteArray EncodeString(const QByteArray& key, const QByteArray& text) {
    QByteArray copy = text;
    Encode(key, copy);
    return copy;
}

QByteArray DecodeString(const QByteArray& key, const QByteArray& text) {
    QByteArray copy = text;
    Decode(key, copy);
    return copy;
}
