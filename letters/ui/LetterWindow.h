#pragma once

#include "book/ContractIdentity.h"
#include "letters/CancellationLetter.h"
#include "lifecycle/CancellationCourse.h"
#include "model/ContractEvent.h"
#include "platform/Seams.h"

#include <QDialog>

#include <functional>

class ExtrasSettings;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SenderWindow;

// "Kündigungsschreiben": a cancellation letter for the shown contract. Recipient, subject and
// body start from a template and can be edited; the letter becomes a PDF in the data folder that
// is added to the contract's documents, is printed, or goes to the mail program as attachment.
class LetterWindow : public QDialog {
    Q_OBJECT
  public:
    LetterWindow(Seams seams, ExtrasSettings& extras, std::function<SenderWindow*()> senderWindow,
                 QWidget* parent = nullptr);

    // What the letter is about: the contract as shown, its document key, the data folder (ending
    // with '/') and the mail program.
    struct Contract {
        ContractRecord record{};
        QString documentKey{};
        QString dataDir{};
        QString mailProgram{};
        // What the law says of it: the earliest end, a special right after a price letter.
        ContractLaw::Assessment law{};
        // The stored contract the letter is for; none for one not saved yet, whose letter
        // leaves no trace in a Vertragsakte.
        std::optional<ContractIdentity> identity{};
        // Where its cancellation stands by its Vertragsakte.
        ContractLife::State state{};
        // The right to withdraw while it runs; none otherwise.
        std::optional<ContractLaw::WithdrawalRight> withdrawal = {};
    };
    // Shows the window modally with a fresh letter for the contract.
    void showModal(const Contract& contract);
    // Fills the window with a fresh letter for the contract, without showing it.
    void prepare(const Contract& contract);

    CancellationLetter::Letter letter() const;
    // What the offer to record a mailed letter as sent reminds of.
    static QString mailSentHint();
    // The letter as a PDF file in the data folder, added to the contract's documents; the file's
    // path, or empty when it was not written.
    QString createPdf(bool openIt = true);
    void print();
    void sendMail();

  signals:
    // Something to keep in the contract's Vertragsakte: a letter written (its PDF), a
    // cancellation the user says was sent after printing or mailing it.
    void eventHappened(const ContractIdentity& contract, const ContractEvent& event);

  private:
    // The controls, by the names tests and automation find them by.
    QLabel* LabelContract;
    QRadioButton* RadioOrdinary;
    QRadioButton* RadioExtraordinary;
    QRadioButton* RadioPriceChange;
    QRadioButton* RadioWithdrawal;
    QLineEdit* EditReason;
    QLabel* LabelNotes;
    QLabel* LabelSender;
    QPushButton* ButtonSender;
    QPlainTextEdit* EditRecipient;
    QLineEdit* EditSubject;
    QPlainTextEdit* EditBody;
    QLabel* LabelDate;
    QLineEdit* EditPdfPath;
    QPushButton* ButtonPdf;
    QPushButton* ButtonPrint;
    QPushButton* ButtonMail;
    QPushButton* ButtonClose;

    CancellationLetter::Kind kind() const;
    // Subject and body from the template for the chosen kind and reason.
    void fillTemplate();
    bool textsEdited() const;
    void kindChosen();
    void reasonTyped();
    void reasonDone();
    void editSender();
    void showSender();
    void showNotes();
    // The sender and the recipient a letter needs; tells the user and false when one is missing.
    bool readyToWrite();
    void warn(const QString& text);
    // What a letter that goes out now is for: the contract, the end it asks for, the way and its
    // PDF (none yet for a printed one).
    struct Sending {
        std::optional<ContractIdentity> identity;
        QDate endAsked;
        SendingWay way;
        QString pdf;
    };
    Sending sending(SendingWay way, const QString& pdf) const;
    // After printing or mailing: asks whether the letter went out, with today, the way and the
    // letter's end filled in; the letter's PDF (made now for a printed one) is the proof.
    void askWhetherSent(const Sending& sending);
    QDate endAsked() const;

    Seams m_seams;
    ExtrasSettings& m_extras;
    std::function<SenderWindow*()> m_senderWindow;
    Contract m_contract;
    SenderData m_sender;
    CancellationLetter::EndDate m_end;
    std::optional<ContractLaw::Deadline> m_priceRight;
    // What the contract lacks for the address, and what the typed address still lacks.
    QStringList m_contractMissing;
    QStringList m_contractRecipient;
    QStringList m_missingRecipient;
    // The texts the template gave last, to tell the user's edits from them.
    QString m_templateSubject;
    QString m_templateBody;
    QString m_templateReason;
    // The last PDF and the letter it holds: mailing reuses it while the letter is unchanged.
    QString m_pdfPath;
    QString m_pdfLetter;
    class CourseEventDialog* m_sentForm = nullptr;
};
