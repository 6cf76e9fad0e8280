#pragma once

#include "common/TextEncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The lines of a line file kept as the file's bytes plus where each line lies in them. A line is
// decoded when it is asked for; a changed line is kept decoded. Encoding writes an unchanged line
// back as its original bytes while the file keeps its encoding, with CR LF between lines.
class LineStore {
  public:
    LineStore() = default;
    // Finds the lines of a file's bytes; no line is decoded yet.
    static LineStore fromBytes(QByteArray bytes);
    static LineStore fromLines(const QStringList& lines,
                               TextEncoding encoding = TextEncoding::Windows1252);

    qsizetype count() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    QString line(qsizetype index) const;
    // The bytes of a line as read, in the store's encoding; none for a line set since.
    std::optional<QByteArrayView> originalBytes(qsizetype index) const;
    // Every line, decoded.
    QStringList lines() const;

    void setLine(qsizetype index, const QString& text);
    void append(const QString& text);
    void removeAt(qsizetype index);

    TextEncoding encoding() const { return m_encoding; }
    // The bytes the store was made from: the file's bytes as read, while no line was set since.
    const QByteArray& bytes() const { return m_bytes; }
    bool finalLineBreak() const { return m_finalLineBreak; }
    // Whether the bytes read were UTF-16 with an odd last byte, which was left out.
    bool oddByteDropped() const { return m_oddByteDropped; }
    // Whether the encoded file ends with a line break after its last line.
    void setFinalLineBreak(bool finalLineBreak) { m_finalLineBreak = finalLineBreak; }

    // The bytes of the file for these lines. A Windows-1252 store with a line the code page lacks
    // is written as UTF-8 with its mark instead, every line in the new form; `used` tells which.
    QByteArray encode(TextEncoding* used = nullptr) const;
    // After the encoded bytes were written: the store now has the file's encoding.
    void setEncoding(TextEncoding encoding);
    // A store of the encoded bytes, as fromBytes() would make of them once written: every line
    // as its bytes again.
    LineStore encoded() const;

  private:
    struct Line;
    QByteArray encodeLines(TextEncoding& encoding, QList<Line>* positions) const;

    struct Line {
        qsizetype start = 0; // in m_bytes, for a line as read
        qsizetype length = 0;
        qsizetype changed = -1; // index in m_changed for a line set since
    };
    QByteArray m_bytes;
    QList<Line> m_lines;
    QStringList m_changed;
    TextEncoding m_encoding = TextEncoding::Windows1252;
    bool m_finalLineBreak = true;
    bool m_oddByteDropped = false;
};
