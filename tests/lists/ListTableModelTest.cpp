#include "lists/ListTableModel.h"
#include "lists/ContractRows.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = ListTableModel::CompareKind;

namespace {

const QDate kToday(2026, 12, 15);

TEST(ContractRows, AllInFileOrderOrOnlyTheDueWithTheirFilePosition) {
    const QStringList lines{u"A;;a@x.de;;31.12.2027;Strom"_s, u"B;;b@x.de;;15.12.2026;Gas"_s,
                            u"C;;c@x.de;;;Kfz"_s, u"D;;d@x.de;;1.1.20;Haus"_s, u"E"_s};
    const QVector<QStringList> all = contractRows(lines, false, kToday);
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[0], QStringList({u""_s, u"1"_s, u"Strom"_s, u"31.12.2027"_s, u"A"_s}));
    EXPECT_EQ(all[4], QStringList({u""_s, u"5"_s, u""_s, u""_s, u"E"_s}));

    const QVector<QStringList> due = contractRows(lines, true, kToday);
    ASSERT_EQ(due.size(), 2);
    EXPECT_EQ(due[0][1], u"2"_s); // today counts as due
    EXPECT_EQ(due[1], QStringList({u""_s, u"4"_s, u"Haus"_s, u"1.1.20"_s, u"D"_s}));
}

class ListSorting : public ::testing::Test {
  protected:
    ListSorting() {
        model.setRows({{u""_s, u"1"_s, u"gas"_s, u"01.02.2024"_s, u"Zeta"_s},
                       {u""_s, u"2"_s, u"Strom"_s, u"31.01.2024"_s, u"alpha"_s},
                       {u""_s, u"10"_s, u"Äpfel"_s, u"kaputt"_s, u"Beta"_s},
                       {u""_s, u"x"_s, u"Auto"_s, u"1.1.24"_s, u"beta"_s}});
    }
    QStringList column(int c) const {
        QStringList values;
        for (const QStringList& row : model.rows())
            values.append(row[c]);
        return values;
    }
    ListTableModel model{{{u""_s, 5, Kind::Text},
                          {u"SatzNr"_s, 60, Kind::Integer},
                          {u"Vertrag"_s, 220, Kind::Text},
                          {u"Kündigungstermin"_s, 120, Kind::Date},
                          {u"Unternehmen"_s, 300, Kind::Text}}};
};

TEST_F(ListSorting, DatesSortAsDatesWithUnreadableCellsFirst) {
    model.sortBy(3, false, kToday);
    EXPECT_EQ(column(3), QStringList({u"kaputt"_s, u"1.1.24"_s, u"31.01.2024"_s, u"01.02.2024"_s}));
    model.sortBy(3, true, kToday);
    EXPECT_EQ(column(3), QStringList({u"01.02.2024"_s, u"31.01.2024"_s, u"1.1.24"_s, u"kaputt"_s}));
}

TEST_F(ListSorting, NumbersSortAsNumbersAndTextCountsAsZero) {
    model.sortBy(1, false, kToday);
    EXPECT_EQ(column(1), QStringList({u"x"_s, u"1"_s, u"2"_s, u"10"_s}));
}

TEST_F(ListSorting, TextFoldsOnlyAToZAndEqualRowsKeepTheirOrder) {
    model.sortBy(4, false, kToday);
    EXPECT_EQ(column(4), QStringList({u"alpha"_s, u"Beta"_s, u"beta"_s, u"Zeta"_s}));
    model.sortBy(2, false, kToday);
    EXPECT_EQ(column(2), QStringList({u"Auto"_s, u"gas"_s, u"Strom"_s, u"Äpfel"_s}));
    model.sortBy(0, false, kToday); // the empty first column: nothing moves
    EXPECT_EQ(column(2), QStringList({u"Auto"_s, u"gas"_s, u"Strom"_s, u"Äpfel"_s}));
}

TEST_F(ListSorting, SearchLooksAtColumnsTwoToFourOnly) {
    EXPECT_EQ(model.findRow(u"2024"_s, 2, 4), 0);
    EXPECT_EQ(model.findRow(u"ALPH"_s, 2, 4), 1);
    EXPECT_EQ(model.findRow(u"10"_s, 2, 4), -1);
    EXPECT_EQ(model.findRow(u"strom;31"_s, 2, 4), 1);
    EXPECT_EQ(model.findRow(u"äpfel"_s, 2, 4), -1);
}

} // namespace
