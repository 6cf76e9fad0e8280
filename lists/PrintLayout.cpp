#include "lists/PrintLayout.h"

#include <cmath>
#include <numeric>

int PrintLayout::round(double value) {
    return int(std::nearbyint(value)); // the default rounding mode rounds halves to even
}

PrintLayout::PrintLayout(const Page& page, const QVector<int>& columnWidths, double leftMargin,
                         double rightMargin, int lineHeight)
    : PW(page.printableWidth), PH(page.printableHeight),
      H((page.printableWidth + 2.0 * page.offsetX) / 21.0),
      V((page.printableHeight + 2.0 * page.offsetY) / 28.215), T(round(2.5 * V)), LH(lineHeight),
      RPP(lineHeight > 0 ? round((PH - 5.0 * V) / lineHeight) : 0) {
    const int n = int(columnWidths.size());
    X.resize(n + 1);
    X[0] = round(leftMargin * H);
    X[n] = PW - round(rightMargin * H);
    const double span = X[n] - X[0];
    const int sum = std::accumulate(columnWidths.begin(), columnWidths.end(), 0);
    for (int i = 0; i < n; ++i)
        X[i + 1] = X[i] + (sum > 0 ? round(double(columnWidths[i]) / sum * span) : 0);
}

int PrintLayout::pagesFor(int rows) const {
    if (RPP <= 0 || rows <= 0)
        return 1;
    return (rows + RPP - 1) / RPP;
}
