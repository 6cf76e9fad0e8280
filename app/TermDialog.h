#pragma once

#include "widgets/GradientDialog.h"

#include <optional>

class Clock;
class Dialogs;
class HelpViewer;
class QButtonGroup;
class QLineEdit;
class QPushButton;

// The contract-term dialog of a contract extension: a term from a start date gives the new end.
// It keeps its term and days between openings.
class TermDialog : public GradientDialog {
    Q_OBJECT
  public:
    TermDialog(Dialogs& dialogs, const Clock& clock, HelpViewer& help, QWidget* parent = nullptr);

    // The term the user took over.
    struct Term {
        QString start;
        QString end;
    };
    // Shows the dialog modally for a term that starts at `start`; no value for "Abbrechen".
    std::optional<Term> showModal(const QString& start);

    // The radio items of "Laufzeit", in order.
    enum Item { OneYear, TwoYears, ThreeYears, Other };
    void selectItem(Item item);
    int selectedItem() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The controls, by the names tests and automation find them by.
    QLineEdit* EditTage;
    QLineEdit* EditStart;
    QLineEdit* EditEnde;
    QPushButton* ButtonCalc;
    QPushButton* ButtonResume;
    QPushButton* ButtonClose;

    // The end of the term from start, days and term; "Konvertierungsfehler!" when there is none.
    bool calculateEnd();

    Dialogs& m_dialogs;
    const Clock& m_clock;
    QButtonGroup* m_term;
    // True when the user took the term over.
    bool m_takenOver = false;
};
