#include "lists/ContractListFilter.h"

#include "common/RecordSearch.h"
#include "lists/ContractTableModel.h"
#include "model/DeadlineRules.h"

ContractListFilter::ContractListFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(ContractTableModel::SortRole);
}

void ContractListFilter::setSource(ContractTableModel* model) {
    m_model = model;
    setSourceModel(model);
    // New rows are judged against the day they are filled on.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (m_today)
            m_dueOn = m_today();
    });
}

void ContractListFilter::setDueOnly(std::function<QDate()> today) {
    m_today = std::move(today);
    m_dueOn = m_today ? m_today() : QDate();
    invalidateRowsFilter();
}

int ContractListFilter::recordAt(int row) const {
    return data(index(row, 0), ContractTableModel::RecordRole).toInt();
}

int ContractListFilter::findRow(const QString& term) const {
    return RecordSearch().start(term, rowCount(), [this](int row) {
        const ContractListRow& shown = m_model->row(mapToSource(index(row, 0)).row());
        return QStringList{shown.type, shown.dateText, shown.company}.join(u';');
    });
}

bool ContractListFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (!m_dueOn.isValid())
        return true;
    const ContractListRow& row = m_model->row(sourceRow);
    return row.runs && DeadlineRules::isDue(row.date, m_dueOn);
}

// The model compares its own keys: a date or folded text made once per row, not a QVariant made
// twice per comparison.
bool ContractListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return m_model->lessThan(left.row(), right.row(), left.column());
}
