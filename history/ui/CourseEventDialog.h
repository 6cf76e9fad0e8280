#pragma once

#include "model/ContractEvent.h"
#include "platform/Seams.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

// One event of a contract's life, recorded or mended: its day and what belongs to its kind — for
// "Kündigung versendet" the way and the end asked for, for the confirmation the end confirmed —
// a note (for kinds without fields of their own, their text) and a document (the proof of sending,
// the confirmation letter).
class CourseEventDialog : public QDialog {
    Q_OBJECT
  public:
    CourseEventDialog(Seams seams, QWidget* parent = nullptr);

    // Asks with the fields of `start` (its kind decides which are shown); none when the user
    // cancels. The event returned keeps the id and kind of `start`; a document is an absolute
    // path.
    // A `hint` stands above the fields.
    std::optional<ContractEvent> showModal(const ContractEvent& start, const QString& hint = {});

  private:
    std::optional<ContractEvent> read();
    void browse();

    Seams m_seams;
    ContractEvent m_start;
    QLabel* m_kind;
    QLabel* m_hint;
    QLineEdit* m_day;
    QLabel* m_wayLabel;
    QComboBox* m_way;
    QLabel* m_endLabel;
    QLineEdit* m_end;
    QLabel* m_detailsLabel;
    QLineEdit* m_details;
    QLabel* m_documentLabel;
    QLineEdit* m_document;
};
