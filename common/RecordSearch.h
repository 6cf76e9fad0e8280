#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Finding entries by a term in their text, the letters A to Z folded, with "find next": the
// search of the contract records, of the contract list and of the document list.
class RecordSearch {
  public:
    // The text of the entry at an index (0 to count − 1).
    using TextAt = std::function<QString(int index)>;

    static bool matches(const QString& text, const QString& term);

    // Starts anew from the first entry; the index found, or -1 — a term found nowhere ends the
    // search.
    int start(const QString& term, int count, const TextAt& textAt);
    int start(const QStringList& lines, const QString& term);

    // Continues behind the last hit; the index found, or -1 (the last hit stays where it was).
    // Without a running search, -1.
    int next(int count, const TextAt& textAt);
    int next(const QStringList& lines);

    // The next search starts from the first entry again, with the same term.
    void rewind() { m_position = -1; }
    // No search runs.
    void reset();

    QString term() const { return m_term; }
    // The last hit; -1 before the first one.
    int position() const { return m_position; }

  private:
    int findFrom(int from, int count, const TextAt& textAt) const;

    QString m_term;
    int m_position = -1;
};
