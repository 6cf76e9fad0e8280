#include "lists/ui/ListView.h"

#include "lists/ListTableModel.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyledItemDelegate>

#include <QTreeView>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ListView {

namespace {

// The view asks a cell's size without its width; the wrapped text's height needs it.
class WrappingDelegate final : public QStyledItemDelegate {
  public:
    WrappingDelegate(QTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem sized = option;
        sized.rect = QRect(0, 0, m_view->header()->sectionSize(index.column()), QWIDGETSIZE_MAX);
        return QStyledItemDelegate::sizeHint(sized, index);
    }

  private:
    QTreeView* m_view;
};

} // namespace

void wrapColumn(QTreeView* view, int column) {
    view->setItemDelegateForColumn(column, new WrappingDelegate(view));
    QObject::connect(view->header(), &QHeaderView::sectionResized, view,
                     [view, column](int resized) {
                         if (resized == column && view->wordWrap())
                             view->doItemsLayout();
                     });
}

void showHit(QTreeView* view, int row) {
    const QModelIndex index = view->model()->index(row, 0);
    view->selectionModel()->select(index,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->setCurrentIndex(index);
    view->scrollTo(index);
}

void setUp(QTreeView* view, ListTableModel* model) {
    setUp(view, model, model->columns());
}

void setUp(QTreeView* view, QAbstractItemModel* model, const QVector<ListColumn>& columns) {
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setItemsExpandable(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFont(QFont(u"Arial"_s, 10));
    QHeaderView* header = view->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(5);
    // A heading is never cut, not even by the sort arrow beside it.
    const int arrowRoom = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize) +
                          2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    for (int c = 0; c < columns.size(); ++c) {
        const ListColumn& column = columns[c];
        const int needed =
            column.caption.isEmpty()
                ? 0
                : header->fontMetrics().horizontalAdvance(column.caption) + arrowRoom;
        header->resizeSection(c, std::max(column.width, needed));
    }
}

QTreeView* fixedOrderView(QWidget* parent, const QString& objectName, ListTableModel* model) {
    auto* view = new QTreeView(parent);
    view->setObjectName(objectName);
    setUp(view, model);
    view->header()->setSectionsClickable(false);
    view->header()->setSortIndicatorShown(false);
    return view;
}

bool SortToggle::click(int column) {
    m_reverse = column == m_lastColumn ? !m_reverse : false;
    m_lastColumn = column;
    return m_reverse;
}

void sortBy(QTreeView* view, ListTableModel* model, int column, bool reverse, QDate today) {
    model->sortBy(column, reverse, today);
    showSortArrow(view, column, reverse);
}

void showSortArrow(QTreeView* view, int column, bool reverse) {
    view->header()->setSortIndicator(column, reverse ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void clearSortArrow(QTreeView* view) {
    view->header()->setSortIndicator(-1, Qt::AscendingOrder);
}

PrintableList printable(const QTreeView* view, const ListTableModel& model) {
    PrintableList list;
    QList<int> shown;
    for (int c = 0; c < model.columns().size(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        shown.append(c);
        list.captions.append(model.columns()[c].caption);
        list.widths.append(view->header()->sectionSize(c));
        list.alignments.append(model.columns()[c].alignment);
    }
    if (shown.size() == model.columns().size()) {
        list.rows = model.rows();
        return list;
    }
    list.rows.reserve(model.rows().size());
    for (const QStringList& row : model.rows()) {
        QStringList cells;
        for (const int c : shown)
            cells.append(row.value(c));
        list.rows.append(std::move(cells));
    }
    return list;
}

PrintableList printable(const QTreeView* view, const QVector<ListColumn>& columns) {
    PrintableList list;
    QList<int> shown;
    for (int c = 0; c < columns.size(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        shown.append(c);
        list.captions.append(columns[c].caption);
        list.widths.append(view->header()->sectionSize(c));
        list.alignments.append(columns[c].alignment);
    }
    const QAbstractItemModel* model = view->model();
    const int rows = model->rowCount();
    list.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        cells.reserve(shown.size());
        for (const int c : shown)
            cells.append(model->index(r, c).data().toString());
        list.rows.append(std::move(cells));
    }
    return list;
}

} // namespace ListView
