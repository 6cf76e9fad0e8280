#pragma once

#include <QDate>
#include <QSortFilterProxyModel>

#include <functional>

class ContractTableModel;

// What a contract list shows of its table model, in which order: all rows, or only the due
// contracts (cancellation date today or earlier, not cancelled or ended); sorted by a column as
// the table model's sort role says — equal rows keep the model's order — or in the model's order.
class ContractListFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit ContractListFilter(QObject* parent = nullptr);

    void setSource(ContractTableModel* model);
    // Only due rows from now on, judged against the day `today` gives whenever the rows are
    // filled; none shows all.
    void setDueOnly(std::function<QDate()> today);

    // The shown row's contract: its position in the contract file, from 0.
    int recordAt(int row) const;
    // The first shown row whose type, cancellation date and company, joined by ';', contain the
    // term (A–Z folded); -1 if none.
    int findRow(const QString& term) const;

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    ContractTableModel* m_model = nullptr;
    std::function<QDate()> m_today;
    QDate m_dueOn;
};
