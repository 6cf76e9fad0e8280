#pragma once

#include <QString>
#include <Qt>

// What the program's list models give beyond the display text.
namespace ListRole {
enum : int {
    // What a cell sorts by.
    Sort = Qt::UserRole,
    // The row's contract: its position in the contract file, from 0 (rows that stand for one).
    Record,
};
} // namespace ListRole

// A column of one of the program's lists: its heading, its width on screen, how its cells
// compare when the list is sorted by it, and where they stand.
struct ListColumn {
    // Whole numbers, dates in the locale's short format (unreadable ones first), or text with
    // A–Z folded.
    enum class CompareKind { Text, Integer, Date };
    QString caption;
    int width;
    CompareKind kind;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter; // amounts stand right
};
