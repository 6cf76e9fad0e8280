#pragma once

#include "book/ContractIdentity.h"
#include "common/LineStore.h"
#include "law/LawFacts.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The cancellation dates as an iCalendar file (RFC 5545, written by libical): one all-day event
// per contract with a valid cancellation date, one per special right after a price letter that
// can still be met and one for the next insurance year end in reach (§11 Abs. 4 VVG), with
// display alarms on the events from today on. A contract the law lets the user cancel any time
// gets no event for that, and none for its own date where its confirmed form makes it so. A
// cancelled or ended contract gets only the day its missing confirmation is to be followed up.
namespace CalendarExport {

// The file that a calendar program can subscribe to, kept in the data folder.
inline const QString kFileName = QStringLiteral("kalvenor-termine.ics");

struct Request {
    QDate today{};
    QDateTime stamp{}; // DTSTAMP of every event
    QList<int> alarmDays{14, 1};
    bool autoExtend = false;
    // What the Vertragsakten hold for the cancellation rules, by identity key.
    ContractLaw::FactsByKey law{};

    // Made at the moment `now`: today and every event's stamp come from it.
    static Request at(const QDateTime& now, QList<int> alarmDays, bool autoExtend,
                      ContractLaw::FactsByKey law = {}) {
        return {now.date(), now.toUTC(), std::move(alarmDays), autoExtend, std::move(law)};
    }
};

QByteArray calendarText(const LineStore& lines, const Request& request);

// The event's UID: a hash of the contract's trimmed company and contract number, and its ordinal
// among the contracts with that pair, so that it stays the same across exports and differs
// between two contracts that share both.
QString eventUid(const ContractIdentity& identity);
// The UID of the event for the special right after the price letter of `letterDate`.
QString specialRightUid(const ContractIdentity& identity, QDate letterDate);
// The UID of the event for the end of the insurance year `yearEnd` (§11 Abs. 4 VVG).
QString insuranceYearUid(const ContractIdentity& identity, QDate yearEnd);
// The UID of the event for the day to act by before a free trial ends.
QString trialUid(const ContractIdentity& identity);
// The UID of the event on the last day to withdraw from a contract.
QString withdrawalUid(const ContractIdentity& identity);
// The UID of the event that asks for a missing confirmation of a cancellation.
QString followUpUid(const ContractIdentity& identity);

} // namespace CalendarExport
