#pragma once

#include "lists/ListTableModel.h"
#include "platform/Seams.h"
#include "statement/BankCsv.h"
#include "statement/StatementImport.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeView;

// "Kontoauszug einlesen": what a statement tells before anything is recorded — the payments
// matched to contracts, debits after a contract's end with the last day to reclaim them, price
// changes, proposals for contracts Kalvenor does not know, and the payments whose contract the
// user should confirm. "Eintragen" records.
class StatementWindow : public QDialog {
    Q_OBJECT
  public:
    explicit StatementWindow(Seams seams, QWidget* parent = nullptr);

    struct Choice {
        QList<StatementImport::Item> toRecord;       // the certain ones and those confirmed
        QList<std::pair<QString, QString>> rejected; // payee keys and names not to propose again
        // A proposal to open as a new record for the user to complete and save.
        std::optional<PaymentFindings::Proposal> newContract;
    };
    // Shows the plan modally; no value when the user cancelled.
    std::optional<Choice> confirm(const QString& file, const StatementImport::Plan& plan,
                                  const QList<StatementImport::Known>& contracts);
    // Fills the window with the plan.
    void showPlan(const QString& file, const StatementImport::Plan& plan,
                  const QList<StatementImport::Known>& contracts);

    // The columns of a CSV whose layout Kalvenor does not know, as the user assigns them; none
    // when cancelled.
    std::optional<BankCsv::Columns> assignColumns(const QString& file, const BankCsv::Table& table);

  private:
    // The controls; each keeps its name of the form ("LabelSummary", "ButtonRecord", …) as its
    // object name, by which tests and automation find it.
    QLabel* m_summary;
    QTabWidget* m_tabs;
    QTreeView* m_matchedList;
    QTreeView* m_afterEndList;
    QTreeView* m_priceList;
    QTreeView* m_proposalList;
    QTreeView* m_checkList;
    QLabel* m_lawNote;
    QPushButton* m_confirmButton;
    QPushButton* m_rejectButton;
    QPushButton* m_newContractButton;
    QPushButton* m_recordButton;
    QPushButton* m_cancelButton;

    void updateButtons();
    void showCounts();
    void confirmSelected();
    void rejectSelected();
    void takeSelectedProposal();
    QString contractName(qsizetype contract) const;

    Seams m_seams;
    QString m_file;
    StatementImport::Plan m_plan;
    QList<StatementImport::Known> m_contracts;
    QList<bool> m_confirmed; // per row of "Zuordnung prüfen"
    QList<bool> m_rejected;  // per proposal
    std::optional<PaymentFindings::Proposal> m_newContract;
    ListTableModel m_matched;
    ListTableModel m_afterEnd;
    ListTableModel m_prices;
    ListTableModel m_proposals;
    ListTableModel m_check;
};
