#include "history/facts/FactLine.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

using Status = FactLine::Decoded::Status;

constexpr qsizetype kChecksumDigits = 16;
// "<TAB>~" and the digits at the end of every line.
constexpr qsizetype kTrailerSize = 2 + kChecksumDigits;

// The checksum's digits of `body`; `hash` is reused from line to line.
void checksumOf(QCryptographicHash& hash, QByteArrayView body, char* digits) {
    hash.reset();
    hash.addData(body);
    const QByteArrayView digest = hash.resultView();
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < kChecksumDigits / 2; ++i) {
        const auto byte = uchar(digest[i]);
        digits[2 * i] = kHex[byte >> 4];
        digits[2 * i + 1] = kHex[byte & 15];
    }
}

void appendChecksum(QByteArray& out, QByteArrayView body) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char digits[kChecksumDigits];
    checksumOf(hash, body, digits);
    out.append("\t~", 2);
    out.append(digits, kChecksumDigits);
}

void appendEscaped(QByteArray& out, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out.append("\\\\", 2);
            break;
        case '\t':
            out.append("\\t", 2);
            break;
        case '\n':
            out.append("\\n", 2);
            break;
        case '\r':
            out.append("\\r", 2);
            break;
        default:
            out.append(c);
        }
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time: the common case.
        if (end - p >= 8) {
            quint64 block;
            std::memcpy(&block, p, 8);
            if ((block & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        uchar low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += more + 1;
    }
    return true;
}

// A sequence number: digits without a leading zero, from 1, within qint64.
qint64 readSeq(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 18 || text[0] == '0')
        return 0;
    qint64 seq = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        seq = seq * 10 + (c - '0');
    }
    return seq;
}

bool isNewerVersion(QByteArrayView version) {
    if (version.isEmpty() || version[0] == '0')
        return false;
    for (const char c : version) {
        if (c < '0' || c > '9')
            return false;
    }
    return version != "1";
}

bool unescape(QByteArrayView escaped, QByteArray& out) {
    out.clear();
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c != '\\') {
            out.append(c);
            continue;
        }
        if (++i == escaped.size())
            return false;
        switch (escaped[i]) {
        case '\\':
            out.append('\\');
            break;
        case 't':
            out.append('\t');
            break;
        case 'n':
            out.append('\n');
            break;
        case 'r':
            out.append('\r');
            break;
        default:
            return false;
        }
    }
    return true;
}

FactLine::Decoded unreadable(QByteArrayView line, QString reason) {
    FactLine::Decoded decoded;
    decoded.status = Status::Unreadable;
    decoded.reason = std::move(reason);
    decoded.raw = line.toByteArray();
    return decoded;
}

} // namespace

namespace FactLine {

void appendLine(QByteArray& out, const Fact& fact) {
    Q_ASSERT(fact.problem().isEmpty());
    const qsizetype start = out.size();
    out.append("1\t", 2);
    out.append(QByteArray::number(fact.seq));
    out.append('\t');
    out.append(fact.type);
    for (const Fact::Field& field : fact.fields) {
        out.append('\t');
        out.append(field.key);
        out.append('=');
        appendEscaped(out, field.value);
    }
    appendChecksum(out, QByteArrayView(out).sliced(start));
    out.append('\n');
}

QByteArray encode(const Fact& fact) {
    QByteArray line;
    appendLine(line, fact);
    line.chop(1);
    return line;
}

Decoder::Decoder() : m_hash(std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256)) {}

QByteArray Decoder::shared(std::vector<QByteArray>& pool, QByteArrayView code) {
    for (const QByteArray& known : pool) {
        if (known == code)
            return known;
    }
    QByteArray made = code.toByteArray();
    if (pool.size() < 256) // a hostile log must not make the pool a slow list
        pool.push_back(made);
    return made;
}

Decoded Decoder::decode(QByteArrayView line, const QByteArray& machine) {
    const qsizetype firstTab = line.indexOf('\t');
    const QByteArrayView version = firstTab < 0 ? line : line.first(firstTab);
    if (version != "1") {
        if (isNewerVersion(version)) {
            Decoded decoded;
            decoded.status = Status::Newer;
            decoded.raw = line.toByteArray();
            return decoded;
        }
        return unreadable(line, line.isEmpty() ? u"leere Zeile"_s : u"unbekanntes Format"_s);
    }
    if (line.contains('\n'))
        return unreadable(line, u"Zeilenumbruch in der Zeile"_s);
    if (line.size() < 2 + kTrailerSize || line[line.size() - kTrailerSize] != '\t' ||
        line[line.size() - kTrailerSize + 1] != '~')
        return unreadable(line, u"Prüfsumme fehlt"_s);
    const QByteArrayView body = line.first(line.size() - kTrailerSize);
    char digits[kChecksumDigits];
    checksumOf(*m_hash, body, digits);
    if (line.last(kChecksumDigits) != QByteArrayView(digits, kChecksumDigits))
        return unreadable(line, u"Prüfsumme stimmt nicht"_s);
    if (!isUtf8(body))
        return unreadable(line, u"kein gültiges UTF-8"_s);
    if (body.contains('\r'))
        return unreadable(line, u"Wagenrücklauf in der Zeile"_s);

    // The fields between the tabs: version, seq, type, then key=value.
    Decoded decoded;
    Fact& fact = decoded.fact;
    fact.machine = machine;
    qsizetype start = firstTab + 1;
    auto next = [&]() -> std::optional<QByteArrayView> {
        if (start > body.size())
            return std::nullopt;
        qsizetype tab = body.indexOf('\t', start);
        if (tab < 0)
            tab = body.size();
        const QByteArrayView field = body.sliced(start, tab - start);
        start = tab + 1;
        return field;
    };
    const std::optional<QByteArrayView> seq = next();
    fact.seq = seq ? readSeq(*seq) : 0;
    if (fact.seq == 0)
        return unreadable(line, u"ungültige Folgenummer"_s);
    const std::optional<QByteArrayView> type = next();
    if (!type || !Fact::isCode(*type))
        return unreadable(line, u"ungültige Art"_s);
    fact.type = shared(m_types, *type);
    fact.fields.reserve(qsizetype(std::count(body.begin() + start - 1, body.end(), '\t')) + 1);
    QByteArray value;
    while (const std::optional<QByteArrayView> field = next()) {
        const qsizetype equals = field->indexOf('=');
        const QByteArrayView key = equals < 0 ? *field : field->first(equals);
        if (equals < 0 || !Fact::isCode(key))
            return unreadable(line, u"ungültiger Schlüssel"_s);
        const QByteArrayView escaped = field->sliced(equals + 1);
        if (!escaped.contains('\\')) {
            fact.fields.append({shared(m_keys, key), QString::fromUtf8(escaped)});
            continue;
        }
        if (!unescape(escaped, value))
            return unreadable(line, u"ungültige Maskierung"_s);
        fact.fields.append({shared(m_keys, key), QString::fromUtf8(value)});
    }
    // Each key once: few fields are compared pairwise, many sorted.
    const qsizetype count = fact.fields.size();
    bool twice = false;
    if (count <= 16) {
        for (qsizetype i = 1; i < count && !twice; ++i) {
            for (qsizetype j = 0; j < i && !twice; ++j)
                twice = fact.fields[i].key == fact.fields[j].key;
        }
    } else {
        std::vector<QByteArrayView> keys;
        keys.reserve(count);
        for (const Fact::Field& field : fact.fields)
            keys.push_back(field.key);
        std::sort(keys.begin(), keys.end());
        twice = std::adjacent_find(keys.begin(), keys.end()) != keys.end();
    }
    if (twice)
        return unreadable(line, u"doppelter Schlüssel"_s);
    decoded.status = Status::Ok;
    return decoded;
}

Decoded decode(QByteArrayView line, const QByteArray& machine) {
    Decoder decoder;
    return decoder.decode(line, machine);
}

qint64 seqOf(const Decoded& decoded) {
    if (decoded.ok())
        return decoded.fact.seq;
    if (decoded.status != Status::Newer)
        return 0;
    const QList<QByteArray> fields = decoded.raw.split('\t');
    if (fields.size() < 2 || fields[1].isEmpty() || fields[1].size() > 18 || fields[1][0] == '0')
        return 0;
    bool ok = false;
    const qint64 seq = fields[1].toLongLong(&ok);
    return ok && seq > 0 ? seq : 0;
}

} // namespace FactLine
