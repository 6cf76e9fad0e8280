#pragma once

#include "book/ContractIdentity.h"
#include "history/HistoryStore.h"
#include "law/LawFacts.h"
#include "model/ContractRecord.h"
#include "platform/Seams.h"

#include <QWidget>

#include <functional>

class ContractBook;
class HistoryStore;
class CourseEventDialog;
class PriceLetterDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// "Vertragsakte": what is known of one contract beyond its fields — its form and initial term
// for the law, when it was concluded, what the law says about cancelling it ("Rechtslage"), the
// state of its cancellation, its dated events, newest first, with their documents (a double
// click opens one; each can be mended or deleted), price letters, its yearly cost over time —
// and the histories that match no contract any more ("Verlauf ohne Vertrag"), to be given to
// this contract or deleted. While the store cannot be used it says why and changes nothing.
class ContractDossierWindow : public QWidget {
    Q_OBJECT
  public:
    // Records an event the user enters here, with its proof: the program's one place for that,
    // which tells what failed (filing the proof, writing the history).
    struct Recorded {
        FileResult document;
        FileResult history;
    };
    using RecordEvent = std::function<Recorded(const ContractIdentity&, const ContractEvent&)>;

    ContractDossierWindow(Seams seams, HistoryStore& store, RecordEvent recordEvent,
                          QWidget* parent = nullptr);

    // Shows the dossier of the contract with this identity among the book's contracts.
    void showFor(const ContractIdentity& contract, const ContractBook& book);

  signals:
    // The user chose to take a price letter's price into the contract's "Kosten/Jahr", as the
    // price from `applies` on. The dossier reads the contract from the book again afterwards.
    void yearlyCostTakenOver(const ContractIdentity& contract, const QString& cost, QDate applies);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The controls, by the names tests and automation find them by.
    QLabel* LabelContract;
    QLabel* LabelProblem;
    QLabel* LabelUnreadable;
    QComboBox* ComboForm;
    QLabel* LabelFormSuggested;
    QLineEdit* EditConcluded;
    QLineEdit* EditTermStart;
    QLineEdit* EditTermMonths;
    QLineEdit* EditTermEnd;
    QLineEdit* EditTrialEnd;
    QLineEdit* EditTrialNotice;
    QLineEdit* EditTrialCost;
    QPushButton* ButtonSaveConcluded;
    QLabel* LabelEarliest;
    QTreeWidget* ListLaw;
    QLabel* LabelLawNotes;
    QLabel* LabelState;
    QPushButton* ButtonPriceLetter;
    QPushButton* ButtonSent;
    QPushButton* ButtonConfirmed;
    QPushButton* ButtonRefused;
    QPushButton* ButtonEnded;
    QPushButton* ButtonWithdrawn;
    QComboBox* ComboConclusion;
    QLineEdit* EditGoodsReceived;
    QLineEdit* EditPolicyReceived;
    QPushButton* ButtonEditEvent;
    QPushButton* ButtonDeleteEvent;
    QTreeWidget* ListEvents;
    QPushButton* ButtonOlderEvents;
    QTreeWidget* ListPrices;
    QTreeWidget* ListOrphans;
    QTabWidget* Tabs;
    QPushButton* ButtonAssign;
    QPushButton* ButtonDeleteOrphan;
    QPushButton* ButtonClose;

    void fill();
    void fillEvents(bool usable);
    void showOlderEvents();
    // A long history is shown from its newest events on, so many at a time.
    static constexpr qsizetype kEventPage = 200;
    void fillFacts(const ContractLaw::Facts& facts);
    void fillLaw(const ContractLaw::Facts& facts);
    void fitRuleRows();
    static constexpr int kRuleColumn = 3;
    void saveConcluded();
    std::optional<ContractLaw::Facts> typedFacts();
    void recordPriceLetter();
    // Asks whether the letter's price goes into "Kosten/Jahr" when it differs from it.
    void offerTakeOver(const ContractLaw::PriceLetter& letter);
    void readRecord();
    void fillState(const ContractLaw::Facts& facts);
    void fillPrices(const ContractLaw::Facts& facts);
    // Records a new event of this kind through the event form.
    void recordEvent(EventKind kind);
    void editEvent();
    void deleteEvent();
    const HistoryStore::Event* pickedEvent() const;
    // Files a document the user named for an event among the contract's documents.
    void fileDocument(const QString& path);
    // A new event with its proof; false when the history did not take it.
    bool recordWithProof(const ContractEvent& event);
    void openDocument();
    void assignOrphan();
    void deleteOrphan();
    std::optional<HistoryStore::Orphan> pickedOrphan() const;

    Seams m_seams;
    HistoryStore& m_store;
    RecordEvent m_recordEvent;
    ContractIdentity m_contract;
    ContractRecord m_record;
    const ContractBook* m_book = nullptr;
    QString m_dataDir;
    QString m_documentKey;
    PriceLetterDialog* m_priceLetter = nullptr;
    CourseEventDialog* m_eventForm = nullptr;
    QList<HistoryStore::Event> m_events;
    qsizetype m_eventsWanted = kEventPage;
    QList<HistoryStore::Orphan> m_orphans;
};
