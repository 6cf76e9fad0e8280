#pragma once

#include "lifecycle/CancellationCourse.h"
#include "model/ContractEvent.h"
#include "statement/Booking.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What the payments of a contract tell, each a pure function of the payments (events of the
// kind Payment), the contract's state and, where it matters, today.
namespace PaymentFindings {

// A debit authorised by a SEPA mandate can be reclaimed from the bank without giving a reason
// within eight weeks of its booking (§675x Abs. 2 and 4 BGB).
inline constexpr int kReclaimDays = 8 * 7;
// A debit up to this many days after the end is still the contract's last.
inline constexpr int kGraceDays = 7;

// A payment as a finding reads it.
ContractEvent paymentEvent(const Booking& booking);

// A debit after the contract's end.
struct AfterEnd {
    ContractEvent debit;
    QDate reclaimUntil;        // booking day + 8 weeks
    bool finalInvoice = false; // billed in arrears: the first debit after the end may be the
                               // final invoice ("Schlussrechnung? – prüfen")
    bool cleared = false;      // returned or reversed
    bool operator==(const AfterEnd&) const = default;
};
// The debits booked more than kGraceDays after the end of a confirmed or ended contract, in
// order of their days. `billedInArrears`: energy and telecom, whose first debit after the end
// may be the final invoice. A debit is cleared by a reversal or a credit with its mandate and
// its end-to-end id (or, without one, its amount) booked on or after it.
QList<AfterEnd> debitsAfterEnd(const QList<ContractEvent>& payments,
                               const ContractLife::State& state, bool billedInArrears);

// How many debits a year a series of days shows: 12, 4, 2, 1, or 0 when they keep no rhythm.
int rhythmOf(QList<QDate> days);
// "monatlich", "vierteljährlich", "halbjährlich", "jährlich".
QString rhythmText(int perYear);

// A new instalment: the debits since the newest change of amount, at least two, at one amount that
// differs by at least 1 % from the debit before them.
struct PriceChange {
    qint64 oldCents = 0;
    qint64 newCents = 0;
    int perYear = 0; // the rhythm of the debits; 0 when none is seen
    QDate since;     // the first debit at the new amount
    qint64 yearlyCents() const { return newCents * (perYear > 0 ? perYear : 12); }
    bool operator==(const PriceChange&) const = default;
};
std::optional<PriceChange> priceChange(const QList<ContractEvent>& payments);

// The debits of a payee no contract has, when they keep a rhythm: at least three, or two a
// year apart.
struct Proposal {
    QString payeeKey; // the creditor id, else the normalised name
    QString company;
    qint64 cents = 0; // the last debit
    int perYear = 0;
    QString type; // suggested by the payee's name; may be empty
    QString creditorId;
    QString mandate;
    QDate last;
    qint64 yearlyCents() const { return cents * perYear; }
    bool operator==(const Proposal&) const = default;
};
QString payeeKey(const Booking& booking);
// The contract type a payee's name suggests ("Strom", "Streaming", …); empty when none.
QString suggestedType(QStringView payee);
QList<Proposal> proposals(const QList<Booking>& unmatchedDebits);

} // namespace PaymentFindings
