#pragma once

#include "law/CancellationRules.h"
#include "letters/SenderData.h"
#include "model/ContractRecord.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The text of a cancellation letter for a contract: the template the letter window starts from
// and the file the letter is kept in. Everything here is German business-letter wording.
namespace CancellationLetter {

enum class Kind {
    Ordinary,      // "Ordentliche Kündigung": to the next possible date
    Extraordinary, // "Außerordentliche Kündigung": with a reason the user gives
    PriceChange, // "Sonderkündigung wegen Preisänderung": the special right after a price letter
    Withdrawal,  // "Widerruf": withdrawing from a contract concluded at a distance
};

// The contract end the letter names. When today is after the cancellation date for the
// contract's own end (end − notice − one week), that end can no longer be reached: the letter
// names the next possible one, the end moved on by the contract's term (start to end; twelve
// months when the start cannot be read) until its cancellation date lies today or later.
struct EndDate {
    enum class State { Usable, Missing, Unreadable };
    State state = State::Missing;
    QDate date{};
    // Set when the deadline for the contract's own end had passed: that end and its deadline.
    QDate passedEnd{};
    QDate passedDeadline{};
    // Set when the law ends the contract earlier than its own terms: the rule that does.
    QString byLaw{};
    // Set when a free trial ends it earlier: the trial's rule.
    QString byTrial{};
};
EndDate endDate(const ContractRecord& record, QDate today);
// The end by the contract, or the earlier one the law gives when cancelled today without
// citing a price letter (the special right after one has a letter of its own).
EndDate earliestEnd(const EndDate& byContract, const ContractLaw::Assessment& law);
// The kind of letter that reaches the earliest end: the special right after a price letter
// where that one does, else the ordinary cancellation.
Kind preselectedKind(const ContractLaw::Assessment& law);
// The special right after a price letter that can still be met; none without one.
std::optional<ContractLaw::Deadline> priceChangeRight(const ContractLaw::Assessment& law);
// Why the letter names no date, or why it names another end than the contract's; empty when
// it names the contract's own end.
QString endDateNote(const EndDate& end, const QString& storedText);

// The address block from the contract, and the names of the lines it lacks.
struct Recipient {
    QStringList lines;
    QStringList missing;
};
Recipient recipient(const ContractRecord& record);
// Which of `missing` (names as recipient() gives them for `original`) the typed address `lines`
// still lack: a postcode is a line beginning with four or five digits, the town the text after
// it; each line added besides that one stands for the company, then the street, where missing.
QStringList stillMissing(const QStringList& missing, const QStringList& original,
                         const QStringList& lines);

QString subject(const ContractRecord& record, Kind kind);
// For a PriceChange, `priceLetter` is the date of the provider's letter. A Withdrawal names no
// end: it asks for the confirmation and the refund (§357 Abs. 1 BGB).
QString body(const ContractRecord& record, Kind kind, const QString& reason, const EndDate& end,
             const SenderData& sender, QDate priceLetter = {});
// "16. Dezember 2026"
QString longDate(QDate date);

// The letter as it goes on paper.
struct Letter {
    QString returnLine;
    QStringList letterhead;
    QStringList recipient;
    QString dateLine;
    QString subject;
    QString body;
};

// "<key>-kuendigung-<yyyyMMdd>.pdf", the key with every character outside a–z, 0–9 and '-'
// as '_'; "-2", "-3", … before ".pdf" for `number` 2, 3, …
QString fileName(const QString& documentKey, QDate day, int number = 1);
// The first of those names not yet taken in `dataDir` (ending with '/').
QString freeFilePath(const QString& dataDir, const QString& documentKey, QDate day);

} // namespace CancellationLetter
