#pragma once

#include "csv/CsvExchange.h"
#include "lists/ListTableModel.h"
#include "platform/Seams.h"

#include <QDialog>

#include <optional>

class QCheckBox;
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

    // What the user chose: to import, and whether the rows with values that cannot be read are
    // imported anyway.
    struct Choice {
        bool withUnreadable = false;
    };
    // Shows the plan modally; no value when the user cancelled.
    std::optional<Choice> confirm(const QString& file, const CsvExchange::Plan& plan);
    // Fills the window with the plan.
    void showPlan(const QString& file, const CsvExchange::Plan& plan);

    const ListTableModel& addedModel() const { return m_added; }
    const ListTableModel& duplicatesModel() const { return m_duplicates; }
    const ListTableModel& problemsModel() const { return m_problems; }

  private:
    // The controls, by the names tests and automation find them by.
    QLabel* LabelSummary;
    QTabWidget* Tabs;
    QTreeView* ListAdded;
    QTreeView* ListDuplicates;
    QTreeView* ListProblems;
    QCheckBox* CheckAnyway;
    QPushButton* ButtonImport;
    QPushButton* ButtonCancel;

    void updateImportButton();

    Seams m_seams;
    qsizetype m_addedCount = 0;
    qsizetype m_anywayCount = 0;
    ListTableModel m_added;
    ListTableModel m_duplicates;
    ListTableModel m_problems;
};
