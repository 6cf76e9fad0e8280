#pragma once

#include "platform/Seams.h"

#include <functional>

class ContractBook;
class QWidget;
class TermDialog;
class NoticePeriodDialog;
struct MainWindowControls;

// The main window's date fields: the cancellation date from contract end and notice period,
// its colour, the contract extension and the automatic extension at the turn of the year.
class DeadlineEditor {
  public:
    DeadlineEditor(const MainWindowControls& ui, ContractBook& data, Seams seams, QWidget* window);

    // Sets the cancellation date from contract end and notice period and marks the record changed.
    // When the end or the notice was typed but cannot be read, the date is kept, framed red with
    // the reason as its tooltip, and problem() says so until it can be recalculated.
    void RecalcCancelDate();
    // "Vertragsende ist kein gültiges Datum – Kündigungstermin nicht neu berechnet"; empty while
    // the cancellation date follows end and notice.
    const QString& problem() const { return m_problem; }
    // A record shown anew has no such problem.
    void clearProblem() { setProblem({}); }
    void setProblemChanged(std::function<void()> changed) { m_problemChanged = std::move(changed); }
    // True when the contract end lies in a year before this one; remembers both years.
    bool EndYearPassed();
    // The shown contract was moved into this year (its start and end): it counts as extended,
    // and its cancellation date is calculated (and marked) as for a typed change.
    void yearRolled();
    // Whether the shown contract was extended (by the year roll or "Vertrag verlängern") since it
    // was shown: its save records the extension.
    bool extended() const { return m_extended; }
    void clearExtended() { m_extended = false; }
    // "Vertrag verlängern": a new term from the contract-term dialog.
    void extendContract(TermDialog& dialog);
    // The notice-period picker fills the notice period.
    void pickNoticePeriod(NoticePeriodDialog& picker);
    // Dark red for a passed cancellation date, black otherwise.
    void showCancelDateColour();

    // Remembers the contract end and the notice period as now shown.
    void rememberDeadlineBasis();
    // When the user changed the contract end or the notice period since the record was shown or
    // last recalculated, the cancellation date follows them; silently nothing when one of them
    // cannot be read.
    void recalcIfBasisChanged();
    // While the end or the notice is typed: the cancellation date follows once both can be
    // read; nothing is said of what cannot be read yet.
    void followTyping();

    // Where the shown cancellation date comes from: entered (typed, or read from the file),
    // calculated from the contract end, or the preset of a new record.
    enum class CancelDateSource { Entered, Calculated, Preset };
    void setCancelDateSource(CancelDateSource source) { m_cancelDateSource = source; }
    // A date Kalvenor preset or calculated stands only beside a contract end: true when the
    // shown one is such a date without an end, and is not to be stored.
    bool cancelDateMadeUp() const;
    // After a save without it: the field is emptied, as stored.
    void dropMadeUpCancelDate();

  private:
    void setProblem(const QString& problem);

    const MainWindowControls& m_ui;
    ContractBook& m_data;
    Seams m_seams;
    QWidget* m_window;
    int m_endYear = 0;
    int m_currentYear = 0;
    QString m_basisEnd;
    QString m_basisNotice;
    QString m_problem;
    bool m_extended = false;
    CancelDateSource m_cancelDateSource = CancelDateSource::Entered;
    QString m_cancelDateTip;
    std::function<void()> m_problemChanged;
};
