#pragma once

#include "book/ContractIdentity.h"
#include "common/LineStore.h"
#include "law/CancellationRules.h"
#include "model/ContractListRow.h"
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
    // What the entry is for: one contract may stand in several entries.
    enum class Entry {
        Deadline,      // its Kündigungstermin
        SpecialRight,  // the special right after a price letter: cancelDate is the day to act by
        InsuranceYear, // the end of an insurance year (§11 Abs. 4 VVG): cancelDate is the day
                       // to act by, earliestEnd the year's end
        AnyTime,       // cancellable any time: no date, the earliest end instead
        FollowUp,      // a cancellation sent without confirmation: cancelDate is the day it
                       // became due
        LawDate,       // a day the Vertragsakte's facts set (a trial's end, the last day to
                       // withdraw): cancelDate is the day to act by, lawNote what it is for
    };
    Entry entry = Entry::Deadline;
    int index = 0;      // position in the contract file, from 0
    QDate cancelDate;   // invalid: the contract has no readable cancellation date
    QString cancelText; // the cancellation date as the contract holds it
    qint64 daysLeft = 0;
    bool late = false; // the date has passed while the term it belongs to still runs
    QString type;
    QString company;
    QString contractNo;
    QDate priceLetter;      // SpecialRight: the date of the price letter
    QDate earliestEnd;      // SpecialRight, AnyTime: the end when cancelled today;
                            // InsuranceYear: the end of the insurance year
    bool suggested = false; // the entry rests on a suggested Vertragsform
    QDate sentOn;           // FollowUp: the day the cancellation was sent
    QDate endAsked;         // FollowUp: the end it asked for
    bool withdrawn = false; // FollowUp: a withdrawal, whose refund is awaited
    QString lawNote;        // LawDate: "Probezeit endet %1", "Widerruf bis %1", %1 being noteDay
    QDate noteDay;

    // "gekündigt am 02.01.2027 zum 31.03.2027" for a follow-up.
    // Days in `form`: on screen as the desktop writes them.
    QString followUpText(DateText::Form form = DateText::Form::Screen) const;

    // "Sonderkündigung nach Preisänderung vom 14.03.2025", "Kündigung zum Ende des
    // Versicherungsjahres 23.03.2028 (§11 Abs. 4 VVG)", "Ende frühestens 16.01.2027", marked
    // where it rests on a suggestion; empty for a Kündigungstermin.
    QString lawText(DateText::Form form = DateText::Form::Screen) const;
};

struct DueList {
    // Sorted by cancellation date; contracts of the same date in file order. Special rights and
    // insurance years stand among them by the day to act by.
    QList<DueContract> due;
    // Contracts the law lets the user cancel any time, in file order. Always cancellable, they
    // are not counted as due.
    QList<DueContract> anyTime;
    // Cancellations sent without a confirmation whose follow-up day has come, in file order.
    // Cancelled and ended contracts are due for nothing else.
    QList<DueContract> followUps;
    // Contracts whose cancellation date is empty or cannot be read, in file order.
    QList<DueContract> withoutDate;
};

struct DueRequest {
    QDate today{};
    int days = 30; // how far ahead a cancellation date counts as due
    bool autoExtend = false;
    // What the Vertragsakten hold for the cancellation rules, by identity key.
    ContractLaw::FactsByKey law{};
};

// What the law says of each contract of a file, taken in file order: with the facts its
// Vertragsakte holds (by its identity) or, without any, the form its type suggests. Contracts
// for which the law can add nothing cost no rules: identities are counted only when there are
// facts, and what a type suggests is looked up once per type.
class LawOfContracts {
  public:
    // Insurance years are listed up to the one whose day to act by comes by `listUntil`.
    LawOfContracts(const ContractLaw::FactsByKey& law, QDate today, QDate listUntil = {});

    // The next contract of the file; none when the law adds nothing to its own deadline.
    std::optional<ContractLaw::Assessment> next(const ContractRecord& record,
                                                const QString& company, const QString& contractNo);
    // The same where the caller counts the identities.
    std::optional<ContractLaw::Assessment> of(const ContractRecord& record,
                                              const ContractIdentity& identity);
    // What the Vertragsakte of the next contract of the file holds; none when nothing.
    const ContractLaw::Facts* storedOfNext(const QString& company, const QString& contractNo);
    // The rules for a contract with these stored facts (none: nothing stored).
    std::optional<ContractLaw::Assessment> assess(const ContractRecord& record,
                                                  const ContractLaw::Facts* stored);

  private:
    const ContractLaw::FactsByKey& m_law;
    QDate m_today;
    QDate m_listUntil;
    DateText::Reader m_readDate;
    ContractIdentities m_identities;
    QHash<QString, bool> m_typeMayHaveRights;
};

// A contract that runs needs action when its cancellation date lies from today up to and including
// today
// + days, or has passed while its end date is today or later or cannot be read. A cancelled or
// ended contract is neither rolled nor due; a cancellation without confirmation is due from its
// follow-up day. A contract its confirmed form lets the user cancel any time, earlier than its
// own deadline can still end it, stands in the any-time group only.
DueList findDueContracts(const LineStore& lines, const DueRequest& request);

// Lines for a terminal: date, days left, type, company, contract number (tab-separated, tabs and
// line breaks in values as blanks), the special right's or the insurance year's text for one,
// "verspätet" for late ones;
// then one line per cancellation without confirmation; then one per contract cancellable any
// time; then one per contract without a valid cancellation date.
QStringList dueReportLines(const DueList& list);

// The rows of the contract list window for these contracts: due ones first, then the
// cancellations without confirmation (dated by their follow-up day), then, when asked, those
// cancellable any time, then, when asked, those without a valid date.
enum class AnyTimeRows { Shown, Left };
enum class WithoutDateRows { Shown, Left };
QVector<ContractListRow> dueListRows(const DueList& list, AnyTimeRows anyTime = AnyTimeRows::Shown,
                                     WithoutDateRows withoutDate = WithoutDateRows::Shown);
// Whether the list holds anything to act on: a due entry, a follow-up, or, where they count, a
// contract without a valid date. Contracts cancellable any time never count.
bool needsAction(const DueList& list, WithoutDateRows withoutDate = WithoutDateRows::Shown);

} // namespace Reminders
