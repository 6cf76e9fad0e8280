#include "settings/Cipher.h"

#include <algorithm>
#include <vector>

namespace {

// Adds (or subtracts) the key byte by byte, the key repeating from the buffer's first byte.
// The key is laid out repeatedly in a block whose length is a multiple of its own, so the inner
// loop is a plain element-wise add the compiler turns into vector instructions.
template <bool Subtract> void applyKey(const QByteArray& key, QByteArray& buffer) {
    const qsizetype keyLength = key.size();
    if (keyLength == 0 || buffer.isEmpty())
        return;
    const qsizetype blockLength = keyLength * std::max<qsizetype>(1, 1024 / keyLength);
    std::vector<unsigned char> block(static_cast<size_t>(blockLength));
    for (qsizetype i = 0; i < blockLength; ++i) {
        const auto k = static_cast<unsigned char>(key[i % keyLength]);
        block[size_t(i)] = Subtract ? static_cast<unsigned char>(256 - k) : k;
    }
    auto* data = reinterpret_cast<unsigned char*>(buffer.data());
    const qsizetype size = buffer.size();
    for (qsizetype start = 0; start < size; start += blockLength) {
        const qsizetype n = std::min(blockLength, size - start);
        unsigned char* __restrict out = data + start;
        const unsigned char* __restrict add = block.data();
        for (qsizetype i = 0; i < n; ++i)
            out[i] = static_cast<unsigned char>(out[i] + add[i]);
    }
}

} // namespace

void Encode(const QByteArray& key, QByteArray& buffer) {
    applyKey<false>(key, buffer);
}

void Decode(const QByteArray& key, QByteArray& buffer) {
    applyKey<true>(key, buffer);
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
