#include "history/facts/Fact.h"

using namespace Qt::StringLiterals;

namespace {

bool isLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

} // namespace

QString Fact::value(QByteArrayView key) const {
    for (const Field& field : fields) {
        if (field.key == key)
            return field.value;
    }
    return {};
}

bool Fact::has(QByteArrayView key) const {
    for (const Field& field : fields) {
        if (field.key == key)
            return true;
    }
    return false;
}

Fact& Fact::set(const QByteArray& key, const QString& value) {
    for (Field& field : fields) {
        if (field.key == key) {
            field.value = value;
            return *this;
        }
    }
    fields.append({key, value});
    return *this;
}

QString Fact::globalId() const {
    return GlobalId{machine, seq}.text();
}

QString Fact::problem() const {
    if (!isCode(type))
        return u"Ungültige Art \"%1\"."_s.arg(QString::fromUtf8(type));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QByteArray& key = fields[i].key;
        if (!isCode(key))
            return u"Ungültiger Schlüssel \"%1\"."_s.arg(QString::fromUtf8(key));
        for (qsizetype j = 0; j < i; ++j) {
            if (fields[j].key == key)
                return u"Der Schlüssel \"%1\" steht zweimal."_s.arg(QString::fromUtf8(key));
        }
    }
    return {};
}

bool Fact::isCode(QByteArrayView text) {
    if (text.isEmpty() || text[0] < 'a' || text[0] > 'z')
        return false;
    for (const char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

bool Fact::isMachineId(QByteArrayView text) {
    if (text.size() != 32)
        return false;
    for (const char c : text) {
        if (!isLowerHex(c))
            return false;
    }
    return true;
}

std::optional<GlobalId> GlobalId::parse(QStringView text) {
    if (text.size() < 34 || text[32] != u':')
        return std::nullopt;
    const QByteArray machine = text.first(32).toLatin1();
    if (!Fact::isMachineId(machine))
        return std::nullopt;
    const QStringView number = text.sliced(33);
    if (number.isEmpty() || number.size() > 18 || number[0] == u'0')
        return std::nullopt;
    qint64 seq = 0;
    for (const QChar c : number) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        seq = seq * 10 + (c.unicode() - u'0');
    }
    return GlobalId{machine, seq};
}

QString GlobalId::text() const {
    if (seq < 0)
        return QString::fromLatin1(machine) + u':' + QString::number(seq);
    // Built in one buffer: a long history makes one of these per fact.
    char digits[24];
    char* end = digits + sizeof digits;
    char* start = end;
    quint64 n = quint64(seq);
    do {
        *--start = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    QString text(machine.size() + 1 + (end - start), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : machine)
        *out++ = QLatin1Char(c);
    *out++ = u':';
    for (const char* p = start; p < end; ++p)
        *out++ = QLatin1Char(*p);
    return text;
}
