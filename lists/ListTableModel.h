#pragma once

#include "lists/ListColumn.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QStringList>
#include <QVector>

// A read-only table of text cells with a compare kind per column, sorted the way the program's
// lists sort: whole numbers, dates in the locale's short format, or text with A–Z folded.
class ListTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using CompareKind = ListColumn::CompareKind;
    using Column = ListColumn;

    explicit ListTableModel(QVector<Column> columns, QObject* parent = nullptr);

    const QVector<Column>& columns() const { return m_columns; }
    const QVector<QStringList>& rows() const { return m_rows; }
    // `records`, when given, holds the contract each row stands for (ListRole::Record): one per
    // row, or none.
    void setRows(QVector<QStringList> rows, QVector<int> records = {});

    // Sorts all rows by one column; `reverse` swaps the two sides of every comparison. Equal rows
    // keep their order. A date cell that cannot be read counts as the earliest date.
    void sortBy(int column, bool reverse, QDate today);

    // Numbers the rows 1, 2, 3 … from the top in one column.
    void renumber(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QVector<Column> m_columns;
    QVector<QStringList> m_rows;
    QVector<int> m_records;
};
