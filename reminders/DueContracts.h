#pragma once

#include "common/LineStore.h"
#include "model/ContractRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The contracts that need the user's action soon, as the reminders, the calendar and the command
// line see them: with the automatic extension on, the dates as the main window shows them after
// the year roll (in memory only).
namespace Reminders {

struct DueContract {
    int index = 0;      // position in the contract file, from 0
    QDate cancelDate;   // invalid: the contract has no readable cancellation date
    QString cancelText; // the cancellation date as the contract holds it
    qint64 daysLeft = 0;
    bool late = false; // the date has passed while the term it belongs to still runs
    QString type;
    QString company;
    QString contractNo;
};

struct DueList {
    // Sorted by cancellation date; contracts of the same date in file order.
    QList<DueContract> due;
    // Contracts whose cancellation date is empty or cannot be read, in file order.
    QList<DueContract> withoutDate;
};

struct DueRequest {
    QDate today;
    int days = 30; // how far ahead a cancellation date counts as due
    bool autoExtend = false;
};

// Every contract as the reminders see it: the record with the year roll applied when asked.
ContractRecord reminderRecord(QStringView line, QDate today, bool autoExtend);

// A contract needs action when its cancellation date lies from today up to and including today
// + days, or has passed while its end date is today or later or cannot be read.
DueList findDueContracts(const LineStore& lines, const DueRequest& request);

// Lines for a terminal: date, days left, type, company, contract number (tab-separated, tabs and
// line breaks in values as blanks), "verspätet" for late ones; then one line per contract
// without a valid cancellation date.
QStringList dueReportLines(const DueList& list);

// The rows of the contract list window for these contracts: due ones first, then those without
// a valid date.
QVector<QStringList> dueListRows(const DueList& list);

} // namespace Reminders
