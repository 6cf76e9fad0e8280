/*
 * Checks the data behind the contract list without opening a window. contractRows turns the lines
 * of the contract file into rows, ContractTableModel gets them from a function it is given, and
 * ContractListFilter on top sorts, narrows and searches them. Because the model keeps the
 * function, refresh() or a change in a followed book can fill it anew while the filter keeps its
 * sort. Each row carries the index of its line, so a row shown anywhere still leads back to its
 * contract.
 */
#include "lists/ContractTableModel.h"
#include "book/ContractBook.h"
#include "lists/ContractListFilter.h"
#include "lists/ContractRows.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Col = ContractTableModel::Column;

namespace {

// A fixed day, so that results which depend on today do not change with the clock.
const QDate kToday(2026, 12, 15);

// Works on the model and on the filter alike: the model gives file order, the filter the order and
// choice of rows shown.
QStringList column(const QAbstractItemModel& model, int c) {
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r)
        values.append(model.index(r, c).data().toString());
    return values;
}

TEST(ContractRows, EveryLineInFileOrderWithItsDateReadAndWhetherItRuns) {
    const QStringList lines{u"A;;a@x.de;;31.12.2027;Strom"_s, u"B;;b@x.de;;1.1.20;Gas"_s,
                            u"C;;c@x.de;;kaputt;Kfz"_s, u"E"_s};
    ContractLife::StatesByIndex states;
    states[1].phase = ContractLife::State::Phase::Ended;
    const QVector<ContractListRow> rows = contractRows(lines, kToday, states);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].record, 0);
    EXPECT_EQ(rows[0].type, u"Strom"_s);
    EXPECT_EQ(rows[0].dateText, u"31.12.2027"_s);
    EXPECT_EQ(rows[0].date, QDate(2027, 12, 31));
    EXPECT_EQ(rows[0].company, u"A"_s);
    EXPECT_TRUE(rows[0].runs);
    EXPECT_EQ(rows[1].date, QDate(2020, 1, 1)); // two-digit year near today
    EXPECT_FALSE(rows[1].runs);
    EXPECT_EQ(rows[2].dateText, u"kaputt"_s);
    EXPECT_FALSE(rows[2].date.isValid());
    // A line with a single field still gives a row, with empty texts for the rest. Dropping it
    // would shift the numbers of the lines after it.
    EXPECT_EQ(rows[3].record, 3);
    EXPECT_TRUE(rows[3].type.isEmpty());
    EXPECT_TRUE(rows[3].dateText.isEmpty());
}

// The table over four contracts, shown through the filter as the contract list shows it.
class ContractTable : public ::testing::Test {
  protected:
    ContractTable() {
        filter.setSource(&model);
        // The function reads the member lines each time it is called, so a later change to them
        // shows after the next fill.
        model.show([this] { return contractRows(lines, kToday); });
    }
    QStringList shown(int c) const { return column(filter, c); }
    void sortBy(int c, bool reverse = false) {
        filter.sort(c, reverse ? Qt::DescendingOrder : Qt::AscendingOrder);
    }

    // Members are destroyed in reverse order, so the filter goes before the model it reads, and
    // the model before the lines. The data mixes upper and lower case, an umlaut, an unreadable
    // date and two companies that differ only in case.
    QStringList lines{u"Zeta;;z@x.de;;01.02.2024;gas"_s, u"alpha;;a@x.de;;31.01.2024;Strom"_s,
                      u"Beta;;b@x.de;;kaputt;Äpfel"_s, u"beta;;b@x.de;;1.1.24;Auto"_s};
    ContractTableModel model;
    ContractListFilter filter;
};

TEST_F(ContractTable, ShowsTheColumnsOfTheContractListInFileOrder) {
    EXPECT_EQ(filter.columnCount(), 6);
    EXPECT_EQ(filter.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"SatzNr"_s);
    EXPECT_EQ(filter.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), u"Hinweis"_s);
    EXPECT_EQ(shown(Col::Marker), QStringList(4, QString()));
    EXPECT_EQ(shown(Col::Number), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(shown(Col::Type), QStringList({u"gas"_s, u"Strom"_s, u"Äpfel"_s, u"Auto"_s}));
    EXPECT_EQ(shown(Col::Company), QStringList({u"Zeta"_s, u"alpha"_s, u"Beta"_s, u"beta"_s}));
}

TEST_F(ContractTable, SortRoleGivesDatesNumbersAndFoldedTextAndTheIndexRoleTheRecord) {
    // Asks the model and not the filter, so the row is the line's place in the file whatever the
    // sorting.
    const auto sortKey = [&](int row, int c) {
        return model.index(row, c).data(ContractTableModel::SortRole);
    };
    EXPECT_EQ(sortKey(0, Col::CancelDate).toDate(), QDate(2024, 2, 1));
    EXPECT_FALSE(sortKey(2, Col::CancelDate).toDate().isValid());
    EXPECT_EQ(sortKey(3, Col::Number).toInt(), 4);
    EXPECT_EQ(sortKey(0, Col::Company).toString(), u"zeta"_s);
    EXPECT_EQ(sortKey(2, Col::Type).toString(), u"Äpfel"_s); // only A–Z fold
    sortBy(Col::Company);
    // Row 0 of the filter is alpha, the second line of the file, so the record is 1. The role read
    // through the filter has to give the same number.
    EXPECT_EQ(filter.recordAt(0), 1); // alpha
    EXPECT_EQ(filter.index(0, Col::Type).data(ContractTableModel::RecordRole).toInt(), 1);
}

TEST_F(ContractTable, SortsAsTheListAlwaysDid) {
    struct Case {
        int column;
        bool reverse;
        // The column to compare can differ from the one sorted. For the companies the numbers are
        // read, which show directly how the equal "Beta" and "beta" were placed.
        int shownColumn;
        QStringList expected;
    };
    const QList<Case> cases{
        // Dates as dates, unreadable ones first.
        {Col::CancelDate,
         false,
         Col::CancelDate,
         {u"kaputt"_s, u"1.1.24"_s, u"31.01.2024"_s, u"01.02.2024"_s}},
        {Col::CancelDate,
         true,
         Col::CancelDate,
         {u"01.02.2024"_s, u"31.01.2024"_s, u"1.1.24"_s, u"kaputt"_s}},
        // Numbers as numbers.
        {Col::Number, true, Col::Number, {u"4"_s, u"3"_s, u"2"_s, u"1"_s}},
        // Only A–Z folded: "Äpfel" after "Strom"; equal texts keep their order.
        {Col::Type, false, Col::Type, {u"Auto"_s, u"gas"_s, u"Strom"_s, u"Äpfel"_s}},
        {Col::Company, false, Col::Number, {u"2"_s, u"3"_s, u"4"_s, u"1"_s}},
    };
    for (const Case& c : cases) {
        // Goes back to file order first, because equal rows keep their previous order and one case
        // would otherwise affect the next.
        sortBy(-1);
        sortBy(c.column, c.reverse);
        EXPECT_EQ(shown(c.shownColumn), c.expected) << c.column << ' ' << c.reverse;
    }
}

TEST_F(ContractTable, EqualRowsKeepTheOrderTheyWereShownInAndNoSortGivesFileOrderBack) {
    sortBy(Col::Number, true); // 4 3 2 1
    sortBy(Col::Marker);       // all equal: nothing moves
    EXPECT_EQ(shown(Col::Number), QStringList({u"4"_s, u"3"_s, u"2"_s, u"1"_s}));
    sortBy(Col::Company, true); // Zeta, then the two betas as they stood (4 before 3), alpha
    // Descending is not simply the ascending result turned round. From 4, 3, 2, 1 an ascending
    // sort gives 2, 4, 3, 1; reversed, that would put 3 before 4.
    EXPECT_EQ(shown(Col::Number), QStringList({u"1"_s, u"4"_s, u"3"_s, u"2"_s}));
    sortBy(-1);
    EXPECT_EQ(shown(Col::Number), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
}

TEST_F(ContractTable, DueFilterShowsRunningContractsDueOnTheDayTheRowsAreFilledOn) {
    QDate today(2024, 1, 31);
    lines.append(u"Ended;;e@x.de;;1.1.24;Haus"_s);
    ContractLife::StatesByIndex states;
    // The added contract has a date that is already past, so only its cancelled state keeps it
    // out.
    states[4].phase = ContractLife::State::Phase::Cancelled;
    model.show([&] { return contractRows(lines, today, states); });
    // Both functions capture today by reference, so the rows and the filter see the new day once
    // the model is refreshed.
    filter.setDueOnly([&] { return today; });
    // Today counts as due; an unreadable date is not due; a cancelled contract is due for
    // nothing.
    EXPECT_EQ(shown(Col::Number), QStringList({u"2"_s, u"4"_s}));
    today = QDate(2024, 2, 1);
    model.refresh();
    // Zeta's date, 01.02.2024, is now reached, so number 1 joins the two that were due before.
    EXPECT_EQ(shown(Col::Number), QStringList({u"1"_s, u"2"_s, u"4"_s}));
    filter.setDueOnly(nullptr);
    EXPECT_EQ(filter.rowCount(), 5);
}

TEST_F(ContractTable, SearchLooksAtTypeDateAndCompanyOfTheShownRowsInTheirOrder) {
    EXPECT_EQ(filter.findRow(u"2024"_s), 0);
    EXPECT_EQ(filter.findRow(u"ALPH"_s), 1);
    // The term runs across two columns: the searched text has the type, a semicolon and then the
    // date, as in "Strom;31.01.2024".
    EXPECT_EQ(filter.findRow(u"strom;31"_s), 1);
    EXPECT_EQ(filter.findRow(u"z@x"_s), -1); // the mail address is not shown
    // Only A–Z are folded, so a small "ä" does not match the "Ä" in the row.
    EXPECT_EQ(filter.findRow(u"äpfel"_s), -1);
    sortBy(Col::CancelDate, true);
    EXPECT_EQ(filter.findRow(u"2024"_s), 0);
    // findRow gives a row as shown, which recordAt turns into the record. In file order the first
    // "beta" would be record 2.
    EXPECT_EQ(filter.recordAt(filter.findRow(u"beta"_s)), 3); // "1.1.24" before "kaputt"
}

TEST(ContractTableOverTheBook, FollowsTheBookWhileFollowingAndKeepsItsSort) {
    TempFolder folder;
    folder.writeFile(u"kalvenor.csv"_s, "B;;b@x.de;;01.02.2027\r\nA;;a@x.de;;01.01.2027\r\n");
    ContractBook book(folder.path(u"kalvenor.csv"_s));
    ASSERT_TRUE(book.load().result.ok);
    ContractTableModel model;
    ContractListFilter filter;
    filter.setSource(&model);
    // From here on the model fills itself again when the book changes, using the function passed
    // to show().
    model.followBook(book);
    model.show([&] { return contractRows(book.lines(), kToday); });
    filter.sort(Col::Company);
    EXPECT_EQ(column(filter, Col::Company), QStringList({u"A"_s, u"B"_s}));

    ASSERT_TRUE(book.append({u"0-Anfang;;n@x.de;;01.03.2027"_s}).ok);
    // No refresh() is needed: the appended contract appears at once and goes to the top by the
    // sort already set, although it is the third line in the file.
    EXPECT_EQ(column(filter, Col::Company), QStringList({u"0-Anfang"_s, u"A"_s, u"B"_s}));
    EXPECT_EQ(filter.recordAt(0), 2);

    model.setFollowing(false);
    ASSERT_TRUE(book.remove(0).ok);
    // While following is off, removing B from the book leaves the three rows standing until
    // refresh() reads the lines again.
    EXPECT_EQ(filter.rowCount(), 3);
    model.refresh();
    EXPECT_EQ(column(filter, Col::Company), QStringList({u"0-Anfang"_s, u"A"_s}));
}

} // namespace
