#include "book/ContractMatch.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A contract line: company first, cost fourteenth, number fifteenth, end sixteenth.
QString line(const QString& company, const QString& number, const QString& cost = u"100"_s,
             const QString& end = u"31.12.2027"_s) {
    return company + u";Weg 1;x@y.de;01.01.2026;;Strom;;;12345;Ort;;;30;"_s + cost + u";"_s +
           number + u";"_s + end + u";;"_s;
}

const QString kA = u"a"_s; // this machine
const QString kB = u"b"_s; // another machine

struct Case {
    const char* name;
    QList<ContractMatch::Recorded> recorded;
    QStringList lines;
    // Per line, the histories it carries, as indices into `recorded`.
    QList<QList<qsizetype>> ofLine;
    QList<qsizetype> unmatched;
    QList<qsizetype> changedLines;
    // Per line, whether it stood in the file as last seen; empty: none did.
    QList<bool> seenBefore = {};
};

class ContractMatchTest : public testing::TestWithParam<Case> {};

TEST_P(ContractMatchTest, PairsLinesAndHistories) {
    const Case& c = GetParam();
    const ContractMatch::Result result = ContractMatch::match(c.recorded, c.lines, c.seenBefore);
    EXPECT_EQ(result.ofLine, c.ofLine);
    EXPECT_EQ(result.unmatched, c.unmatched);
    EXPECT_EQ(result.changedLines, c.changedLines);
}

const QString kGym1 = line(u"Fit"_s, QString(), u"300"_s);
const QString kGym2 = line(u"Fit"_s, QString(), u"420"_s);
const QString kPower = line(u"Stadtwerke"_s, u"4711"_s);

INSTANTIATE_TEST_SUITE_P(
    Cases, ContractMatchTest,
    testing::Values(
        Case{"unchanged", {{kA, kGym1}, {kA, kGym2}}, {kGym1, kGym2}, {{0}, {1}}, {}, {}},
        // Two contracts of one company without a number; the first deleted outside: the
        // second keeps its own history and the first's is left without a contract.
        Case{"first of a pair deleted", {{kA, kGym1}, {kA, kGym2}}, {kGym2}, {{1}}, {0}, {}},
        Case{"reordered", {{kA, kGym1}, {kA, kPower}}, {kPower, kGym1}, {{1}, {0}}, {}, {}},
        // A rename outside: one field differs, no other candidate.
        Case{"company renamed",
             {{kA, kPower}, {kA, kGym1}},
             {line(u"Stadtwerke Nord"_s, u"4711"_s), kGym1},
             {{0}, {1}},
             {},
             {0}},
        // Two fields changed at once: not the same contract for sure.
        Case{"two fields changed",
             {{kA, kPower}},
             {line(u"Stadtwerke Nord"_s, u"4712"_s)},
             {{}},
             {0},
             {}},
        // The changed line is one field from both histories: neither is guessed.
        Case{"one field from two histories",
             {{kA, kGym1}, {kA, kGym2}},
             {line(u"Fit"_s, QString(), u"360"_s)},
             {{}},
             {0, 1},
             {}},
        // Two histories' lines changed so that each is one field from the other's old line.
        Case{"two candidates for one history",
             {{kA, kPower}},
             {line(u"Stadtwerke"_s, u"4711"_s, u"120"_s),
              line(u"Stadtwerke"_s, u"4711"_s, u"130"_s)},
             {{}, {}},
             {0},
             {}},
        // Equal lines of different contracts: paired in order while as many remain.
        Case{"equal lines kept", {{kA, kGym1}, {kA, kGym1}}, {kGym1, kGym1}, {{0}, {1}}, {}, {}},
        Case{"one of equal lines deleted", {{kA, kGym1}, {kA, kGym1}}, {kGym1}, {{}}, {0, 1}, {}},
        Case{"equal line copied", {{kA, kGym1}}, {kGym1, kGym1}, {{}, {}}, {0}, {}},
        // Two machines gave one contract a history each: both go with its line.
        Case{"joined across machines", {{kA, kPower}, {kB, kPower}}, {kPower}, {{0, 1}}, {}, {}},
        Case{"joined across machines, renamed",
             {{kA, kPower}, {kB, kPower}},
             {line(u"Stadtwerke Nord"_s, u"4711"_s)},
             {{0, 1}},
             {},
             {0}},
        Case{"new line without history", {{kA, kPower}}, {kGym1, kPower}, {{}, {0}}, {}, {}},
        Case{"empty file", {{kA, kPower}}, {}, {}, {0}, {}},
        // Of two gyms only the first had a history; it is deleted outside. The second stood in
        // the file already: it is no changed version of the first and does not take its history.
        Case{"the other of a pair had no history",
             {{kA, kGym1}},
             {kGym2},
             {{}},
             {0},
             {},
             {true}},
        Case{"renamed beside a line seen before",
             {{kA, kGym1}},
             {line(u"FitX"_s, QString(), u"300"_s), kGym2},
             {{0}, {}},
             {},
             {0},
             {false, true}}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ContractMatch, CountsDifferingFieldsOfQuotedLines) {
    EXPECT_EQ(ContractMatch::differingFields(kPower, kPower), 0);
    EXPECT_EQ(ContractMatch::differingFields(kPower, line(u"\"Stadt;werke\""_s, u"4711"_s)), 1);
    EXPECT_EQ(ContractMatch::differingFields(kGym1, kPower), 3);
}

} // namespace
