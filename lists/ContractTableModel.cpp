#include "lists/ContractTableModel.h"

#include "book/ContractBook.h"
#include "common/TextHelpers.h"

using namespace Qt::StringLiterals;

namespace {

// Unreadable dates sort first.
qint64 dayKey(QDate date) {
    return date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min();
}

} // namespace

ContractTableModel::ContractTableModel(QObject* parent) : QAbstractTableModel(parent) {}

const QVector<ListColumn>& ContractTableModel::columns() {
    using Kind = ListColumn::CompareKind;
    static const QVector<ListColumn> kColumns{
        {QString(), 5, Kind::Text},          {u"SatzNr"_s, 60, Kind::Integer},
        {u"Vertrag"_s, 220, Kind::Text},     {u"Kündigungstermin"_s, 120, Kind::Date},
        {u"Unternehmen"_s, 300, Kind::Text}, {u"Hinweis"_s, 200, Kind::Text}};
    return kColumns;
}

void ContractTableModel::show(RowSource source) {
    m_source = std::move(source);
    refresh();
}

void ContractTableModel::refresh() {
    setRows(m_source ? m_source() : QVector<ContractListRow>());
}

void ContractTableModel::followBook(const ContractBook& book) {
    disconnect(m_bookChange);
    m_bookChange = connect(&book, &ContractBook::changed, this, [this] {
        if (m_following)
            refresh();
    });
}

void ContractTableModel::clear() {
    m_source = nullptr;
    setRows({});
}

void ContractTableModel::setRows(QVector<ContractListRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    m_folded.assign(ColumnCount, {});
    m_numeric.assign(ColumnCount, {});
    endResetModel();
}

QString ContractTableModel::text(const ContractListRow& row, int column) const {
    switch (column) {
    case Number:
        return QString::number(row.record + 1);
    case Type:
        return row.type;
    case CancelDate:
        return row.dateText;
    case Company:
        return row.company;
    case Note:
        return row.note;
    default:
        return {};
    }
}

const std::vector<QString>& ContractTableModel::foldedColumn(int column) const {
    std::vector<QString>& folded = m_folded[column];
    if (folded.empty() && !m_rows.isEmpty()) {
        folded.reserve(m_rows.size());
        for (const ContractListRow& row : m_rows)
            folded.push_back(LowerAZ(text(row, column)));
    }
    return folded;
}

const std::vector<qint64>& ContractTableModel::numericColumn(int column) const {
    std::vector<qint64>& keys = m_numeric[column];
    if (keys.empty() && !m_rows.isEmpty()) {
        keys.reserve(m_rows.size());
        for (const ContractListRow& row : m_rows)
            keys.push_back(column == CancelDate ? dayKey(row.date) : row.record);
    }
    return keys;
}

bool ContractTableModel::lessThan(int a, int b, int column) const {
    switch (column) {
    case Number:
    case CancelDate: {
        const std::vector<qint64>& keys = numericColumn(column);
        return keys[a] < keys[b];
    }
    case Marker:
        return false;
    default: {
        const std::vector<QString>& folded = foldedColumn(column);
        return folded[a] < folded[b];
    }
    }
}

int ContractTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ContractTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ContractTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    const ContractListRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case Qt::ToolTipRole: // a cell cut by its column shows whole as its tooltip
        return PlainToolTip(text(row, index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns()[index.column()].alignment);
    case RecordRole:
        return row.record;
    case SortRole:
        switch (index.column()) {
        case Number:
            return row.record + 1;
        case CancelDate:
            return row.date;
        default:
            return LowerAZ(text(row, index.column()));
        }
    default:
        return {};
    }
}

QVariant ContractTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    return columns()[section].caption;
}
