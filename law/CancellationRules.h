#pragma once

#include "common/DateText.h"
#include "law/LawFacts.h"
#include "model/ContractRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// When a contract can be cancelled, by its own terms and by the consumer law that may give an
// earlier end: a pure function of the contract's fields, what its Vertragsakte holds and today.
// Deadlines are never moved for weekends or holidays: the unmoved day is the cautious one.
namespace ContractLaw {

// Days before the last day of receipt by which the program asks the user to act (post, a
// weekend): the date shown for acting, and "cancelled today" meaning received today + 7 days.
constexpr int kBufferDays = 7;

struct Deadline {
    enum class Kind {
        Contract,      // the contract's own Kündigungstermin
        AnyTime,       // any time with a short notice: no last day
        InsuranceYear, // the end of the third or a later insurance year
        PriceChange,   // the special right after a price letter
        Trial,         // the end of a free trial (law/Trial.h)
    };
    Kind kind = Kind::Contract;
    QDate lastReceipt; // the last day the cancellation must reach the provider; none for AnyTime
    // The end the contract reaches when cancelled today (received today + 7 days) under this
    // rule; for the contract's own deadline and an insurance year, the end they are for.
    QDate earliestEnd;
    QString rule;           // short German text
    QString statute;        // "§309 Nr. 9 BGB"; empty for the contract's own deadline
    bool suggested = false; // rests on a form suggested from the contract type, not confirmed
    QDate priceLetter;      // PriceChange: the date of the letter (its receipt when undated)

    // The date shown for acting: the last day of receipt minus the buffer.
    QDate actBy() const {
        return lastReceipt.isValid() ? lastReceipt.addDays(-kBufferDays) : QDate();
    }
    // The rule with its statute: "… (§309 Nr. 9 BGB)".
    QString ruleText() const;
};

struct Assessment {
    // Every deadline that applies: dated ones by their last day of receipt, then the any-time
    // right. The contract's own deadline stands here even when it has passed.
    QList<Deadline> deadlines;
    // Clauses the law does not allow, facts that are missing for a rule, rights that do not
    // exist for the form: German sentences.
    QStringList notes;
    // The deadline that ends the contract earliest when it is cancelled today; none when no
    // deadline can still be met.
    std::optional<Deadline> earliest;
    // The same among the rights that need no price letter: what a cancellation that cites none
    // reaches.
    std::optional<Deadline> earliestWithoutPriceLetter;
    // The end the contract's own deadline gives where it can still be met; invalid otherwise.
    QDate contractEnd;

    const Deadline* anyTime() const;
    // The any-time right where it ends the contract before its own deadline still can (or that
    // one can no longer be met): a contract has one earliest end, and the lists name this one
    // only then. None otherwise.
    const Deadline* anyTimeBeforeContract() const;
    // The same where it rests on a confirmed form: the contract then stands as cancellable any
    // time only, and its own Kündigungstermin is no entry of its own in the reminders. Where the
    // form is only suggested, the own deadline stays beside the any-time right.
    const Deadline* anyTimeInsteadOfContract() const;
    // The earliest end by law when it lies before the end of the contract's own deadline (or
    // that one can no longer be met): what the main window points out.
    std::optional<Deadline> earlierThanContract() const;
    // The same for a cancellation that cites no price letter.
    std::optional<Deadline> earlierThanContractWithoutPriceLetter() const;
};

// Without a confirmed form, the one the contract's type suggests is used, and marked so.
Assessment assess(const ContractRecord& record, const Facts& facts, QDate today);
// The same with the reader of the contract's dates made once for many contracts. Of the
// insurance years in reach it gives the next one, and every later one whose day to act by comes
// by `listUntil` (the reminders' lead time).
Assessment assess(const ContractRecord& record, const Facts& facts, QDate today,
                  const DateText::Reader& readDate, QDate listUntil = {});

// Whether the law can give a contract of this form a right beyond its own deadline when nothing
// is recorded of it (no conclusion, no initial term, no price letter): lists skip the rules for
// the others.
bool rightsWithoutFacts(Form form);

// "Laut Gesetz jederzeit kündbar – Ende frühestens 23.01.2027" and its kin for the main window;
// empty when the law gives no earlier end than the contract.
QString earlierEndMessage(const Assessment& assessment);

} // namespace ContractLaw
