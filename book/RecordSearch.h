#pragma once

#include <QString>
#include <QStringList>

// Finding contracts by a term in their whole stored line, the letters A to Z folded.
class RecordSearch {
  public:
    QString SearchTerm;
    int SearchPos = -1;

    static bool matches(const QString& line, const QString& term);

    // Starts a new search from the first line; the index found, or -1.
    int start(const QStringList& lines, const QString& term);

    enum class Next { Found, NoMore };
    // Continues behind the last hit. Past the end, or without a running search, the search is
    // reset.
    Next next(const QStringList& lines);
};
