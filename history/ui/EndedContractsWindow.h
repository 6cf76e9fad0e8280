#pragma once

#include "law/LawFacts.h"
#include "lists/ListTableModel.h"
#include "platform/Seams.h"

#include <QWidget>

#include <functional>

class ContractBook;
class QLabel;
class QPushButton;
class QTreeView;

// "Beendete Verträge": the contracts whose end has come (confirmed by the provider or recorded by
// the user), with the day they ended and what they cost per year; the lines stay in the contract
// file as they were. A double click shows one in the main window.
class EndedContractsWindow : public QWidget {
    Q_OBJECT
  public:
    EndedContractsWindow(Seams seams, std::function<ContractLaw::FactsByKey()> history,
                         QWidget* parent = nullptr);

    // Shows the book's ended contracts and follows every change of them while open.
    void showFor(const ContractBook& book);
    void refresh();
    const ListTableModel& model() const { return m_rows; }

  signals:
    // A contract was double-clicked: its position in the file.
    void contractPicked(int index);

  private:
    // The controls, by the names tests and automation find them by.
    QTreeView* ListEnded;
    QLabel* LabelSum;
    QPushButton* ButtonClose;

    Seams m_seams;
    std::function<ContractLaw::FactsByKey()> m_history;
    const ContractBook* m_book = nullptr;
    QMetaObject::Connection m_follows;
    ListTableModel m_rows;
};
