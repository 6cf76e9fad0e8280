#include "lists/ListTableModel.h"
#include "support/QtPrinters.h"
#include "support/ShownToolTip.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = ListTableModel::CompareKind;

namespace {

const QDate kToday(2026, 12, 15);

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

} // namespace

namespace {

// A cell's tooltip shows it whole and as text, even when it looks like HTML.
TEST(ListToolTips, ShowACellAsItsCharacters) {
    ListTableModel model{{{u"Unternehmen"_s, 300, Kind::Text}}};
    const QString markup = u"<img src=\"x.png\" width=300 height=300> & <b>Co</b>\nzwei"_s;
    model.setRows({{markup}, {u"Müller & Söhne"_s}, {u"&lt;b&gt;fett"_s}});
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(toolTipAsRead(model.index(row, 0).data(Qt::ToolTipRole).toString()),
                  model.index(row, 0).data().toString());
    }
    // A text Qt does not take for HTML is given as it stands.
    EXPECT_EQ(model.index(1, 0).data(Qt::ToolTipRole).toString(), u"Müller & Söhne"_s);
}

} // namespace
