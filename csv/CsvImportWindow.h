#pragma once

#include "csv/CsvExchange.h"
#include "lists/ListTableModel.h"
#include "platform/Seams.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeView;

// "CSV importieren": what an import would do, before anything is written — the contracts to
// add, the rows skipped as duplicates, the rows that cannot be imported and why, and the
// columns left out. "Importieren" confirms.
class CsvImportWindow : public QDialog {
    Q_OBJECT
  public:
    CsvImportWindow(Seams seams, QWidget* parent = nullptr);

    // Shows the plan modally; true when the user chose to import.
    bool confirm(const QString& file, const CsvExchange::Plan& plan);
    // Fills the window with the plan.
    void showPlan(const QString& file, const CsvExchange::Plan& plan);

    QLabel* LabelSummary;
    QTabWidget* Tabs;
    QTreeView* ListAdded;
    QTreeView* ListDuplicates;
    QTreeView* ListProblems;
    QPushButton* ButtonImport;
    QPushButton* ButtonCancel;

    const ListTableModel& addedModel() const { return m_added; }
    const ListTableModel& duplicatesModel() const { return m_duplicates; }
    const ListTableModel& problemsModel() const { return m_problems; }

  private:
    Seams m_seams;
    ListTableModel m_added;
    ListTableModel m_duplicates;
    ListTableModel m_problems;
};
