#pragma once

#include "common/FileResult.h"
#include "common/LineStore.h"
#include "statement/Booking.h"
#include "statement/PaymentFindings.h"
#include "statement/StatementMatch.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class HistoryStore;

// Reading a statement against the contracts: what belongs to which contract, what is new, and
// what that tells. Only matched bookings are recorded (as payments in the contract's history);
// the statement file itself is never kept.
namespace StatementImport {

// A contract as the import sees it.
struct Known {
    StatementMatch::Contract contract;
    ContractLife::State state;
    bool billedInArrears = false;  // energy and telecom: the final invoice follows the end
    QList<ContractEvent> payments; // recorded already
};
// The contracts of the file with what their histories hold.
QList<Known> knownContracts(const LineStore& lines, HistoryStore& history, QDate today);

// A booking's key for "already recorded": the bank's reference with the amount, mandate and
// end-to-end id, else day, amount, payee, mandate, end-to-end id and text.
QString bookingKey(const ContractEvent& payment);

struct Item {
    Booking booking;
    StatementMatch::Match match;
    bool operator==(const Item&) const = default;
};
struct AfterEnd {
    qsizetype contract = -1;
    PaymentFindings::AfterEnd finding;
};
struct PriceChange {
    qsizetype contract = -1;
    PaymentFindings::PriceChange change;
};

struct Plan {
    QList<Item> certain; // to record
    qsizetype alreadyRecorded = 0;
    QList<Item> toCheck;      // uncertain or ambiguous: "Zuordnung prüfen"
    QList<AfterEnd> afterEnd; // of the contracts this statement touches, not cleared
    QList<PriceChange> priceChanges;
    QList<PaymentFindings::Proposal> proposals;
};
// `rejected`: whether the user said no to proposing a payee (by its key).
using Rejected = std::function<bool(const QString& payeeKey)>;
Plan plan(const QList<Booking>& bookings, const QList<Known>& contracts,
          const Rejected& rejected = {});

// Records the certain bookings and those the user confirmed (each with its contract) as
// payments, and learns creditor id and mandate where the contract has none yet. One batch.
FileResult record(const QList<Item>& items, const QList<Known>& contracts, HistoryStore& history);

// The summary lines of the command line: one per finding, fields tab-separated.
QStringList summaryLines(const Plan& plan, const QList<Known>& contracts);

} // namespace StatementImport
