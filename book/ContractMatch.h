#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which line of the contract file carries which recorded history, after the file may have been
// changed by another program: lines deleted, reordered, added, a company renamed.
//
// Each history names the line it last saw (its company, number, every field). A line carries a
// history when it is that line exactly, else when it differs from it in one of the 18 fields at
// most and neither has another such candidate. Equal lines are paired in the order they were
// recorded only when there are as many of them as histories of one machine naming them; else
// none of them is paired — a history is never handed to a contract that might be another.
//
// A line that stood in the file as it was last seen (`seenBefore`) is no changed version of
// another line: it is paired by its whole text only. So when one of two contracts of a company
// is deleted, the other one, one field away, does not take over its history.
//
// Two machines that gave one contract two histories (each recorded it before it saw the other's
// log) name the same line: both histories go with that line.
namespace ContractMatch {

struct Recorded {
    QString machine; // the machine that made the history: its histories of equal lines are
                     // different contracts, another machine's may be the same one
    QString line;    // the line as the history last recorded it
};

struct Result {
    // For each line of the file, the indices into the recorded list it carries, in their order.
    QList<QList<qsizetype>> ofLine;
    // Recorded histories no line carries, in their order.
    QList<qsizetype> unmatched;
    // The lines paired by the one-field rule rather than by their whole text: their histories
    // still name the line as it was.
    QList<qsizetype> changedLines;
};

// `seenBefore`: per line, whether it stood in the file as last seen; empty: none did.
Result match(const QList<Recorded>& recorded, const QStringList& lines,
             const QList<bool>& seenBefore = {});

// How many of the 18 fields differ between two contract lines.
int differingFields(QStringView a, QStringView b);

} // namespace ContractMatch
