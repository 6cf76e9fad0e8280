#include "lists/PrintLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintLayout, FollowsTheSheetAndTheColumnShares) {
    const PrintLayout layout({2000, 2800, 100, 100}, {5, 60, 220, 120, 300}, 1.5, 1.5, 50);
    EXPECT_NEAR(layout.H, 2200 / 21.0, 1e-9);
    EXPECT_NEAR(layout.V, 3000 / 28.215, 1e-9);
    EXPECT_EQ(layout.T, 266);
    EXPECT_EQ(layout.X, QVector<int>({157, 169, 312, 838, 1125, 1842}));
    EXPECT_EQ(layout.RPP, 45);
    EXPECT_EQ(layout.pagesFor(0), 1);
    EXPECT_EQ(layout.pagesFor(45), 1);
    EXPECT_EQ(layout.pagesFor(46), 2);
    EXPECT_EQ(layout.pageOf(45), 2);
    EXPECT_EQ(layout.lineOf(45), 1);
}

TEST(PrintLayout, WidthsCountAsSharesNotPixels) {
    const PrintLayout narrow({2000, 2800, 0, 0}, {100, 100}, 0, 0, 50);
    const PrintLayout wide({2000, 2800, 0, 0}, {300, 300}, 0, 0, 50);
    EXPECT_EQ(narrow.X, wide.X);
    EXPECT_EQ(narrow.X, QVector<int>({0, 1000, 2000}));
}

TEST(PrintLayout, RoundsHalvesToEvenAndKnowsWhenNoRowFits) {
    EXPECT_EQ(PrintLayout::round(2.5), 2);
    EXPECT_EQ(PrintLayout::round(3.5), 4);
    EXPECT_EQ(PrintLayout::round(-0.5), 0);
    const PrintLayout tiny({100, 60, 0, 0}, {1}, 0, 0, 200);
    EXPECT_FALSE(tiny.fits());
    EXPECT_EQ(tiny.pagesFor(10), 1);
}

} // namespace
