#include "book/ContractIdentity.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Company is the first field, the contract number the fifteenth.
QString line(const QString& company, const QString& number) {
    return company + u";;x@y.de;;;;;;;;;;;;"_s + number + u";;;"_s;
}

TEST(ContractIdentity, TrimmedPairAndOrdinalInFileOrder) {
    const LineStore lines = LineStore::fromLines({
        line(u"Stadtwerke"_s, u"1"_s),
        line(u"  Stadtwerke "_s, u" 1"_s), // the same pair once trimmed: the second of it
        line(u"Stadtwerke"_s, u"2"_s),
        line(u""_s, u""_s),
        line(u" "_s, u""_s), // blanks only: the same empty pair
        line(u"Stadtwerke"_s, u"1"_s),
    });
    const struct {
        qsizetype index;
        ContractIdentity identity;
    } cases[] = {
        {0, {u"Stadtwerke"_s, u"1"_s, 1}}, {1, {u"Stadtwerke"_s, u"1"_s, 2}},
        {2, {u"Stadtwerke"_s, u"2"_s, 1}}, {3, {QString(), QString(), 1}},
        {4, {QString(), QString(), 2}},    {5, {u"Stadtwerke"_s, u"1"_s, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(identityAt(lines, c.index), c.identity) << c.index;
        EXPECT_EQ(findIdentity(lines, c.identity), c.index) << c.index;
    }
    EXPECT_FALSE(findIdentity(lines, {u"Stadtwerke"_s, u"1"_s, 4}));
    // Keys of different identities differ, also where a field holds the separator's neighbours.
    EXPECT_NE((ContractIdentity{u"a"_s, u"b1"_s, 1}.key()),
              (ContractIdentity{u"a"_s, u"b"_s, 11}.key()));
}

} // namespace
