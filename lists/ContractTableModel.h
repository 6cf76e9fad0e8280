#pragma once

#include "lists/ListColumn.h"
#include "model/ContractListRow.h"

#include <QAbstractTableModel>
#include <QMetaObject>
#include <QVector>

#include <functional>
#include <vector>

class ContractBook;

// The contracts of a list as a table: an empty first column, "SatzNr" (the position in the
// contract file, from 1), "Vertrag", "Kündigungstermin", "Unternehmen" and "Hinweis". Its rows
// come from a row source, which it asks again whenever the book it follows changed, so that an
// open list shows what the file holds now. A proxy filters and sorts it (ContractListFilter).
class ContractTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Marker, Number, Type, CancelDate, Company, Note, ColumnCount };
    enum Role {
        // What the column sorts by: the file position (int), the date (QDate, invalid for one
        // that cannot be read) or the text with A–Z folded.
        SortRole = ListRole::Sort,
        // The row's contract: its position in the contract file, from 0.
        RecordRole = ListRole::Record,
    };
    using RowSource = std::function<QVector<ContractListRow>()>;

    explicit ContractTableModel(QObject* parent = nullptr);

    static const QVector<ListColumn>& columns();

    // Takes the rows of `source` now and whenever the followed book changes.
    void show(RowSource source);
    // Asks the row source again (something beside the book changed what it gives).
    void refresh();
    // A book change asks the row source again only while following: a closed list costs nothing.
    void followBook(const ContractBook& book);
    void setFollowing(bool following) { m_following = following; }
    void clear();

    const ContractListRow& row(int row) const { return m_rows[row]; }
    // Whether row `a` sorts before row `b` by `column`, by the keys the sort role gives (text
    // is folded once per row and column, not once per comparison).
    bool lessThan(int a, int b, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    void setRows(QVector<ContractListRow> rows);
    QString text(const ContractListRow& row, int column) const;
    const std::vector<QString>& foldedColumn(int column) const;
    const std::vector<qint64>& numericColumn(int column) const;

    QVector<ContractListRow> m_rows;
    RowSource m_source;
    bool m_following = true;
    QMetaObject::Connection m_bookChange;
    // Sort keys per column, made on the first sort by that column: folded texts, and days and
    // numbers side by side, where a sort reads them many times over.
    mutable std::vector<std::vector<QString>> m_folded;
    mutable std::vector<std::vector<qint64>> m_numeric;
};
