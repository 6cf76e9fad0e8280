#pragma once

#include "book/ContractIdentity.h"
#include "law/LawFacts.h"
#include "model/ContractRecord.h"
#include "platform/Seams.h"

#include <QWidget>

class ContractBook;
class HistoryStore;
class PriceLetterDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Vertragsakte": what is known of one contract beyond its fields — its form and initial term
// for the law, when it was concluded, what the law says about cancelling it ("Rechtslage"), its
// dated events, newest first, with their documents (a double click opens one), price letters —
// and the histories that match no contract any more ("Verlauf ohne Vertrag"), to be given to
// this contract or deleted. While the store cannot be used it says why and changes nothing.
class ContractDossierWindow : public QWidget {
    Q_OBJECT
  public:
    ContractDossierWindow(Seams seams, HistoryStore& store, QWidget* parent = nullptr);

    // Shows the dossier of the contract with this identity among the book's contracts.
    void showFor(const ContractIdentity& contract, const ContractBook& book);

    QLabel* LabelContract;
    QLabel* LabelProblem;
    QComboBox* ComboForm;
    QLabel* LabelFormSuggested;
    QLineEdit* EditConcluded;
    QLineEdit* EditTermStart;
    QLineEdit* EditTermMonths;
    QLineEdit* EditTermEnd;
    QPushButton* ButtonSaveConcluded;
    QLabel* LabelEarliest;
    QTreeWidget* ListLaw;
    QLabel* LabelLawNotes;
    QPushButton* ButtonPriceLetter;
    QTreeWidget* ListEvents;
    QTreeWidget* ListOrphans;
    QPushButton* ButtonAssign;
    QPushButton* ButtonDeleteOrphan;
    QPushButton* ButtonClose;

  private:
    void fill();
    void fillFacts(const ContractLaw::Facts& facts);
    void fillLaw(const ContractLaw::Facts& facts);
    void saveConcluded();
    std::optional<ContractLaw::Facts> typedFacts();
    void recordPriceLetter();
    void openDocument();
    void assignOrphan();
    void deleteOrphan();
    std::optional<ContractIdentity> pickedOrphan() const;

    Seams m_seams;
    HistoryStore& m_store;
    ContractIdentity m_contract;
    ContractRecord m_record;
    QString m_dataDir;
    QString m_documentKey;
    PriceLetterDialog* m_priceLetter = nullptr;
    QList<ContractIdentity> m_orphans;
};
