#pragma once

#include <QVector>

// The geometry of a printed list, in device pixels from the top-left corner of the printable
// area: H is a twenty-first of the sheet width, V the sheet height / 28.215; the column edges X
// share the width between the margins in proportion to the on-screen column widths.
struct PrintLayout {
    struct Page {
        int printableWidth;  // PW
        int printableHeight; // PH
        int offsetX;         // OX: unprintable left margin
        int offsetY;         // OY: unprintable top margin
    };

    PrintLayout(const Page& page, const QVector<int>& columnWidths, double leftMargin,
                double rightMargin, int lineHeight);

    // Rounds halves to the even neighbour.
    static int round(double value);

    // False when the page cannot hold a single row.
    bool fits() const { return RPP > 0; }
    // The pages `rows` rows take: at least one.
    int pagesFor(int rows) const;
    // Of a row index: its page (from 1) and its line on that page (from 1).
    int pageOf(int row) const { return row / RPP + 1; }
    int lineOf(int row) const { return row % RPP + 1; }

    int PW, PH;
    double H, V;
    QVector<int> X; // n + 1 column edges
    int T;          // top of the heading row
    int LH;         // row height
    int RPP;        // rows per page
};
