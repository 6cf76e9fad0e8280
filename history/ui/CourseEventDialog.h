#pragma once

#include "model/ContractEvent.h"
#include "platform/Seams.h"

#include <QDate>
#include <QDialog>

#include <functional>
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
    // What the form knows of the contract a cancellation is sent for: its type (a rental or
    // employment contract needs a signed letter) and, where given, the end the rules give for a
    // cancellation sent on a day by a way — the form then follows a change of the way.
    struct Sending {
        QString contractType;
        std::function<QDate(QDate day, SendingWay way)> endFor;
    };

    CourseEventDialog(Seams seams, QWidget* parent = nullptr);

    // Asks with the fields of `start` (its kind decides which are shown); none when the user
    // cancels. The event returned keeps the id and kind of `start`; a document is an absolute
    // path.
    // A `hint` stands above the fields.
    std::optional<ContractEvent> showModal(const ContractEvent& start, const QString& hint = {},
                                           const Sending& sending = {});

  private:
    std::optional<ContractEvent> read();
    void browse();
    // The way's advice and tracking field, and the end for it where the user did not type one.
    void followWay();

    Seams m_seams;
    ContractEvent m_start;
    QLabel* m_kind;
    QLabel* m_hint;
    QLineEdit* m_day;
    QLabel* m_wayLabel;
    QComboBox* m_way;
    QLabel* m_wayAdvice;
    QLabel* m_trackingLabel;
    QLineEdit* m_tracking;
    Sending m_sending;
    QString m_suggestedEnd; // the end the form filled in itself
    QLabel* m_endLabel;
    QLineEdit* m_end;
    QLabel* m_detailsLabel;
    QLineEdit* m_details;
    QLabel* m_documentLabel;
    QLineEdit* m_document;
};
