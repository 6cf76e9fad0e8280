#include "lists/ListTableModel.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

QString cell(const QStringList& row, int column) {
    return column < row.size() ? row[column] : QString();
}

// A decimal integer, 0 for anything else.
qint64 integerOf(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

// Unreadable dates sort first.
qint64 dayOf(const QString& text, const DateText::Reader& readDate) {
    const QDate date = readDate(text);
    return date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min();
}

// Sorts `order` (row indices) by keys computed once per row, not once per comparison.
template <typename Key>
void sortByKeys(std::vector<int>& order, const std::vector<Key>& keys, bool reverse) {
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return reverse ? keys[b] < keys[a] : keys[a] < keys[b]; });
}

} // namespace

ListTableModel::ListTableModel(QVector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

void ListTableModel::setRows(QVector<QStringList> rows, QVector<int> records) {
    beginResetModel();
    m_rows = std::move(rows);
    m_records = std::move(records);
    endResetModel();
}

void ListTableModel::sortBy(int column, bool reverse, QDate today) {
    if (column < 0 || column >= m_columns.size())
        return;
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    const auto size = m_rows.size();
    switch (m_columns[column].kind) {
    case CompareKind::Integer: {
        std::vector<qint64> keys(size);
        for (qsizetype i = 0; i < size; ++i)
            keys[i] = integerOf(cell(m_rows[i], column));
        sortByKeys(order, keys, reverse);
        break;
    }
    case CompareKind::Date: {
        std::vector<qint64> keys(size);
        const DateText::Reader readDate(today);
        for (qsizetype i = 0; i < size; ++i)
            keys[i] = dayOf(cell(m_rows[i], column), readDate);
        sortByKeys(order, keys, reverse);
        break;
    }
    case CompareKind::Text: {
        std::vector<QString> keys(size);
        for (qsizetype i = 0; i < size; ++i)
            keys[i] = LowerAZ(cell(m_rows[i], column));
        sortByKeys(order, keys, reverse);
        break;
    }
    }
    QVector<QStringList> sorted;
    QVector<int> records;
    sorted.reserve(size);
    for (int i : order) {
        sorted.append(std::move(m_rows[i]));
        if (i < m_records.size())
            records.append(m_records[i]);
    }
    beginResetModel();
    m_rows = std::move(sorted);
    if (!m_records.isEmpty())
        m_records = std::move(records);
    endResetModel();
}

void ListTableModel::renumber(int column) {
    for (int r = 0; r < m_rows.size(); ++r) {
        if (column < m_rows[r].size())
            m_rows[r][column] = QString::number(r + 1);
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, column), index(int(m_rows.size()) - 1, column));
}

int ListTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == ListRole::Record)
        return index.row() < m_records.size() ? QVariant(m_records[index.row()]) : QVariant();
    if (role == Qt::TextAlignmentRole && index.column() < m_columns.size())
        return QVariant::fromValue(m_columns[index.column()].alignment);
    // A cell cut by its column shows whole as its tooltip.
    if (role == Qt::ToolTipRole)
        return PlainToolTip(cell(m_rows[index.row()], index.column()));
    if (role != Qt::DisplayRole)
        return {};
    return cell(m_rows[index.row()], index.column());
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_columns.size())
        return {};
    return m_columns[section].caption;
}
