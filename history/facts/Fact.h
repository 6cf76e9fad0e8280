#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// One record of a machine's history log: who wrote it (the machine's id, from the log's name),
// its place in that log (the sequence number, from 1), what it is (a type code) and its fields
// in their order. The layer below the history knows nothing of contracts: a type and its keys
// are plain codes ([a-z][a-z0-9-]*), values any text.
class Fact {
  public:
    struct Field {
        QByteArray key;
        QString value;
        bool operator==(const Field&) const = default;
    };

    QByteArray machine; // 32 lower-case hex digits
    qint64 seq = 0;     // from 1; 0 while not written
    QByteArray type;
    QList<Field> fields;

    Fact() = default;
    explicit Fact(QByteArray type) : type(std::move(type)) {}

    // The value of `key`, empty when the fact has none (has() tells the two apart).
    QString value(QByteArrayView key) const;
    bool has(QByteArrayView key) const;
    // Sets `key` to `value`: replaces the field with that key or appends one. Returns *this.
    Fact& set(const QByteArray& key, const QString& value);

    // "machine:seq", the text by which later facts name this one.
    QString globalId() const;

    // Empty when the fact can be written as a line; otherwise what is wrong with it (German).
    // A fact needs a valid type, valid keys, each key once.
    QString problem() const;

    bool operator==(const Fact&) const = default;

    static bool isCode(QByteArrayView text);      // [a-z][a-z0-9-]*
    static bool isMachineId(QByteArrayView text); // 32 lower-case hex digits
};

// A fact's global id taken apart: the machine and the sequence number.
struct GlobalId {
    QByteArray machine;
    qint64 seq = 0;
    // Only the exact form "machine:seq" (32 lower-case hex digits, a number from 1 without
    // leading zeros); anything else gives nothing.
    static std::optional<GlobalId> parse(QStringView text);
    QString text() const;
    bool operator==(const GlobalId&) const = default;
};
