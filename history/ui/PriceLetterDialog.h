#pragma once

#include "law/LawFacts.h"
#include "platform/Seams.h"

#include <QDialog>

#include <optional>

class QLineEdit;

// "Preisänderung": a provider's letter announcing a new price — its date, the day it arrived,
// the day the new price applies, the new yearly price and, if the user has it as a file, the
// letter itself.
class PriceLetterDialog : public QDialog {
    Q_OBJECT
  public:
    struct Result {
        ContractLaw::PriceLetter letter;
        QString document; // empty: no file
    };

    PriceLetterDialog(Seams seams, QWidget* parent = nullptr);

    // Asks; none when the user cancels. The day of receipt starts as today.
    std::optional<Result> showModal();

  private:
    bool readInto(Result& result);
    void browse();

    Seams m_seams;
    QLineEdit* m_written;
    QLineEdit* m_received;
    QLineEdit* m_applies;
    QLineEdit* m_cost;
    QLineEdit* m_document;
};
