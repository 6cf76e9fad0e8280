#pragma once

#include "lists/ListColumn.h"
#include "lists/ui/ListPrinter.h"

#include <QVector>

class QAbstractItemModel;
class ListTableModel;
class QTreeView;
class QWidget;

// What the program's list windows share: a read-only table view over a ListTableModel with the
// model's column widths, the header click that sorts (a second click on the same column reverses,
// a click on another sorts forward again) with its arrow, and the rows handed to list printing.
namespace ListView {

void setUp(QTreeView* view, QAbstractItemModel* model, const QVector<ListColumn>& columns);
void setUp(QTreeView* view, ListTableModel* model);
// Lets the text of `column` wrap onto more lines where its width is too small for it: each row
// as high as its wrapped text needs, laid out again whenever the column's width changes.
void wrapColumn(QTreeView* view, int column);
// Selects a row as a search hit: the whole row, current and scrolled into view.
void showHit(QTreeView* view, int row);
// A view set up the same way whose rows keep the order they were given: no sorting header.
QTreeView* fixedOrderView(QWidget* parent, const QString& objectName, ListTableModel* model);

class SortToggle {
  public:
    // The reverse flag for a click on `column`.
    bool click(int column);
    // The next click sorts in reverse, as when the window is shown again.
    void reset() { m_reverse = true; }
    bool reverse() const { return m_reverse; }

  private:
    int m_lastColumn = 0;
    bool m_reverse = true;
};

// Sorts the view's model by `column` and shows the arrow in that header.
void sortBy(QTreeView* view, ListTableModel* model, int column, bool reverse, QDate today);
// Shows the arrow of a sort by `column`.
void showSortArrow(QTreeView* view, int column, bool reverse);
// No sort shown: rows in the order they were given.
void clearSortArrow(QTreeView* view);

// The columns as shown (captions, current widths) and the rows in the view's order, for list
// printing.
PrintableList printable(const QTreeView* view, const QVector<ListColumn>& columns);
PrintableList printable(const QTreeView* view, const ListTableModel& model);

} // namespace ListView
