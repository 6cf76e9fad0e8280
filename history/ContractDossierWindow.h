#pragma once

#include "book/ContractIdentity.h"
#include "platform/Seams.h"

#include <QWidget>

class ContractBook;
class HistoryStore;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Vertragsakte": what is known of one contract beyond its fields — when it was concluded and
// its dated events, newest first, with their documents (a double click opens one) — and the
// histories that match no contract any more ("Verlauf ohne Vertrag"), to be given to this
// contract or deleted. While the store cannot be used it says why and changes nothing.
class ContractDossierWindow : public QWidget {
    Q_OBJECT
  public:
    ContractDossierWindow(Seams seams, HistoryStore& store, QWidget* parent = nullptr);

    // Shows the dossier of the contract with this identity among the book's contracts.
    void showFor(const ContractIdentity& contract, const ContractBook& book);

    QLabel* LabelContract;
    QLabel* LabelProblem;
    QLineEdit* EditConcluded;
    QPushButton* ButtonSaveConcluded;
    QTreeWidget* ListEvents;
    QTreeWidget* ListOrphans;
    QPushButton* ButtonAssign;
    QPushButton* ButtonDeleteOrphan;
    QPushButton* ButtonClose;

  private:
    void fill();
    void saveConcluded();
    void openDocument();
    void assignOrphan();
    void deleteOrphan();
    std::optional<ContractIdentity> pickedOrphan() const;

    Seams m_seams;
    HistoryStore& m_store;
    ContractIdentity m_contract;
    QList<ContractIdentity> m_orphans;
};
