#pragma once

#include "csv/CsvExchange.h"
#include "lists/ListTableModel.h"
#include "platform/Seams.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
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
    // What the import would do with the unknown columns taken as the user assigned them.
    using Replan =
        std::function<const CsvExchange::Plan&(const CsvExchange::Assignments& assigned)>;
    // Shows the plan modally; no value when the user cancelled. With `replan`, each unknown
    // column can be assigned to a field, and the plan follows.
    std::optional<Choice> showModal(const QString& file, const CsvExchange::Plan& plan,
                                    Replan replan = {});
    // Fills the window with the plan.
    void showPlan(const QString& file, const CsvExchange::Plan& plan);

    const ListTableModel& addedModel() const { return m_added; }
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
    // The summary and the tabs' counts, with the rows imported anyway when so chosen.
    void showCounts();
    // A choice for each unknown column of `plan`.
    void offerAssignments(const CsvExchange::Plan& plan);
    void assignmentChosen();

    Seams m_seams;
    Replan m_replan;
    QString m_file;
    qsizetype m_addedCount = 0;
    qsizetype m_anywayCount = 0;
    qsizetype m_duplicateCount = 0;
    qsizetype m_problemCount = 0;
    qsizetype m_changedCount = 0;
    QList<int> m_withoutEmail;
    QStringList m_unknownColumns;
    // The unknown columns' choices: "nicht importieren" or a caption to take the column as.
    QWidget* m_assignments;
    QList<std::pair<qsizetype, QComboBox*>> m_assignmentChoices;
    ListTableModel m_added;
    ListTableModel m_duplicates;
    ListTableModel m_problems;
};
