#include "common/RecordSearch.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct MatchCase {
    const char* term;
    bool found;
};

class SearchMatch : public ::testing::TestWithParam<MatchCase> {};

// Only A to Z are folded: umlauts must match as typed.
TEST_P(SearchMatch, FoldsOnlyAToZ) {
    const QString line = u"MÜLLER GmbH;Weg 1;m@x.de;;;;;;;;;;;;;;;Zusatzinfo"_s;
    EXPECT_EQ(RecordSearch::matches(line, QString::fromUtf8(GetParam().term)), GetParam().found)
        << GetParam().term;
}

INSTANTIATE_TEST_SUITE_P(Rows, SearchMatch,
                         ::testing::Values(MatchCase{"müller", false}, MatchCase{"MÜLLER", true},
                                           MatchCase{"mÜller", true}, MatchCase{"gmbh", true},
                                           MatchCase{"zusatz", true}, MatchCase{";", true},
                                           MatchCase{"weg 2", false}));

QStringList fiveLines(const std::vector<int>& withTerm) {
    QStringList lines;
    for (int i = 1; i <= 5; ++i)
        lines.append(std::find(withTerm.begin(), withTerm.end(), i) != withTerm.end()
                         ? u"Rec%1 Strom"_s.arg(i)
                         : u"Rec%1 Gas"_s.arg(i));
    return lines;
}

// Behind the last hit, whether it stands on the last line or not, "find next" finds nothing and
// the last hit stays; a rewind starts from the top with the same term.
struct NextCase {
    std::vector<int> withTerm;
    int secondHit;
};

class RecordSearchNext : public ::testing::TestWithParam<NextCase> {};

TEST_P(RecordSearchNext, NothingBehindTheLastHitKeepsItAndRewindStartsFromTheTop) {
    const QStringList lines = fiveLines(GetParam().withTerm);
    RecordSearch search;
    EXPECT_EQ(search.start(lines, u"STROM"_s), 1);
    EXPECT_EQ(search.next(lines), GetParam().secondHit);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(search.next(lines), -1);
        EXPECT_EQ(search.position(), GetParam().secondHit);
    }
    search.rewind();
    EXPECT_EQ(search.next(lines), 1);
    EXPECT_EQ(search.term(), u"STROM"_s);
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordSearchNext,
                         ::testing::Values(NextCase{{2, 5}, 4}, NextCase{{2, 4}, 3}));

TEST(RecordSearch, NothingFoundOrNoSearchRunningFindsNothingNext) {
    RecordSearch search;
    EXPECT_EQ(search.next(fiveLines({1})), -1);
    EXPECT_EQ(search.start(fiveLines({}), u"strom"_s), -1);
    EXPECT_EQ(search.position(), -1);
    // A term found nowhere ends the search: a later "find next" finds nothing either.
    EXPECT_EQ(search.next(fiveLines({3})), -1);
    search.start(fiveLines({3}), u"strom"_s);
    search.reset();
    EXPECT_EQ(search.next(fiveLines({3})), -1);
}

} // namespace
