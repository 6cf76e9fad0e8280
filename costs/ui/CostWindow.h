#pragma once

#include "common/LineStore.h"
#include "costs/CostOverview.h"
#include "lists/ListTableModel.h"
#include "lists/ui/ListPrinter.h"
#include "platform/Seams.h"

#include <QWidget>

#include <functional>

class ContractBook;
class CostChart;
class QLabel;
class QPushButton;
class QTreeView;

// "Kostenübersicht": the yearly and monthly cost by contract type with the total, a bar chart of
// the same, and the contracts whose cost cannot be read. A double-click on one of those asks the
// main window to show it. Printed and saved as PDF through the program's list printing.
class QSplitter;

class CostWindow : public QWidget {
    Q_OBJECT
  public:
    CostWindow(Seams seams, QWidget* parent = nullptr);

    // Shows the overview of these contracts; the PDF goes into `dataDir`.
    void showFor(const LineStore& lines, const QString& dataDir);
    // Shows the overview of the book's contracts and follows every change of them while open.
    void showFor(const ContractBook& book, const QString& dataDir);
    // Where the Vertragsakten come from: ended contracts leave the totals, changed costs are
    // listed.
    void setHistory(std::function<ContractLaw::FactsByKey()> history) {
        m_history = std::move(history);
    }
    // Fills it anew.
    void refresh(const LineStore& lines);
    const CostOverview& overview() const { return m_overview; }
    const ListTableModel& typeModel() const { return m_types; }
    const ListTableModel& unreadableModel() const { return m_unreadable; }
    const ListTableModel& priceChangeModel() const { return m_priceChanges; }

    void print(bool pdf);

  signals:
    // A contract of the unreadable list was double-clicked: its position in the file.
    void contractPicked(int index);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The controls, by the names tests and automation find them by.
    QTreeView* TableTypes;
    CostChart* ChartCosts;
    QTreeView* ListUnreadable;
    QLabel* LabelSaved;
    QTreeView* ListPriceChanges;
    QPushButton* ButtonPrint;
    QPushButton* ButtonPdf;
    QPushButton* ButtonClose;

    // The table gets the room its rows need (up to half the window), so that the sum row stands
    // whole; the chart scrolls in the rest.
    void sizeParts();
    QSplitter* m_parts = nullptr;
    void fill();
    PrintableList printable() const;

    Seams m_seams;
    QString m_dataDir;
    QMetaObject::Connection m_follows;
    CostOverview m_overview;
    ListTableModel m_types;
    ListTableModel m_unreadable;
    ListTableModel m_priceChanges;
    std::function<ContractLaw::FactsByKey()> m_history;
};
