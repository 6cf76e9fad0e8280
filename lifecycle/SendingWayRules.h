#pragma once

#include "model/ContractEvent.h"

#include <QDate>
#include <QList>
#include <QString>

class ContractRecord;
namespace ContractLaw {
struct Facts;
}

// What the way a cancellation went out changes: when it is taken to have reached the provider,
// when a confirmation is due, and what the user should keep as proof.
namespace ContractLife {

// A cancellation by the provider's cancellation button is presumed to reach the provider right
// after it was sent (§312k Abs. 4 BGB); every other way gets the program's week of buffer.
bool receivedWhenSent(SendingWay way);
// The day a cancellation sent on `day` is taken to reach the provider.
QDate presumedReceipt(SendingWay way, QDate day);
// The day from which the rules are asked for a cancellation sent on `day`: they count receipt a
// week after the day they are given, so for the button a week before sending.
QDate assessmentDay(SendingWay way, QDate day);

// The earliest end the rules give for a cancellation sent on `day` by `way`; invalid when no
// deadline can still be met.
QDate earliestEndWhenSent(const ContractRecord& record, const ContractLaw::Facts& facts, QDate day,
                          SendingWay way);

// Days after sending by which a confirmation is expected: the button's must come at once in text
// form (§312k Abs. 4 BGB), so it is due the next day.
int confirmationWait(SendingWay way, bool energySpecial);

// What the user should know and keep for this way, with its source (German); empty for none.
QString sendingAdvice(SendingWay way);
// What the Vertragsakte says beside a cancellation sent this way; empty for none.
QString keepingAdvice(SendingWay way);

// Contracts that only a letter signed by hand ends (§568 Abs. 1 BGB for renting a home, §623 BGB
// for employment), recognised by a word of the contract's type (letter case ignored).
const QList<QString>& signedLetterKeywords();
bool needsSignedLetter(const QString& contractType);
// The sentence the sending choice shows for such a contract.
QString signedLetterNote();

} // namespace ContractLife
