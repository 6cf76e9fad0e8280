#pragma once

#include "history/facts/Fact.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

#include <QString>
#include <memory>

#include <vector>

// One fact per line, UTF-8 without a byte-order mark, the line ended by LF:
//
//   1 <TAB> seq <TAB> type <TAB> key=value <TAB> … <TAB> ~checksum
//
// "1" is the format version. In a value a backslash becomes "\\", a tab "\t", a line feed "\n",
// a carriage return "\r"; nothing else is escaped, so every fact has exactly one line. The
// checksum is the first 16 hex digits (lower case) of the SHA-256 of the bytes before "<TAB>~".
// A line is taken only in exactly this form; everything else is unreadable, except a line whose
// version is a number above 1, which a newer program wrote.
namespace FactLine {

constexpr int kVersion = 1;

// The line of `fact` (its seq included) without the line feed; `fact.problem()` must be empty.
QByteArray encode(const Fact& fact);
// The same, appended to `out` with its line feed: a batch of facts in one buffer.
void appendLine(QByteArray& out, const Fact& fact);

struct Decoded {
    enum class Status {
        Ok,         // `fact` holds the line's fact
        Unreadable, // damaged, edited or cut: `reason` says why (German, short)
        Newer,      // written by a newer program (format version above 1)
    };
    Status status = Status::Unreadable;
    Fact fact;      // Ok only
    QString reason; // Unreadable only
    QByteArray raw; // the line's bytes without the line feed; kept when not Ok
    bool ok() const { return status == Status::Ok; }
};

// Decodes one line (without its line feed) of the log of `machine`. A Decoder reused over many
// lines shares the bytes of repeated keys and types between their facts.
class Decoder {
  public:
    Decoder();
    Decoded decode(QByteArrayView line, const QByteArray& machine);

  private:
    QByteArray shared(std::vector<QByteArray>& pool, QByteArrayView code);
    std::vector<QByteArray> m_keys;
    std::vector<QByteArray> m_types;
    std::unique_ptr<QCryptographicHash> m_hash; // one for all lines
};

Decoded decode(QByteArrayView line, const QByteArray& machine);

// The sequence number a decoded line holds: its fact's, or a newer program's line's when its
// second field reads as one (so that going back to an older program never reuses its numbers);
// 0 for an unreadable line.
qint64 seqOf(const Decoded& decoded);

} // namespace FactLine
