#pragma once

#include "history/facts/Fact.h"
#include "law/ContractForm.h"
#include "model/ContractEvent.h"

#include <QString>
#include <QStringList>

#include <optional>

// The vocabulary of the history logs: which facts there are and how an event or an attribute
// stands in a fact's fields. Everything here is a stable code or a fixed form (ISO days, cents),
// never a display text, so that a log reads the same under every locale and in every version.
namespace EventFacts {

// The types of facts.
inline constexpr char kContract[] = "contract"; // a contract's history, and its line as seen
inline constexpr char kEvent[] = "event";
inline constexpr char kChange[] = "change"; // a corrected event: `target` and all its fields
inline constexpr char kDelete[] = "delete"; // `target`
inline constexpr char kAttribute[] = "attr";
inline constexpr char kGone[] = "gone";         // the contract was deleted in Kalvenor
inline constexpr char kJoin[] = "join";         // the history `contract` belongs to `to`
inline constexpr char kMigrated[] = "migrated"; // a version-1 store was taken over: `sha256`
// The lines of the contract file as last seen, each by a short hash (`lines`, comma-separated):
// a line that stood there already is no changed version of another contract's line.
inline constexpr char kSeen[] = "seen";

// The fields every fact may carry.
inline constexpr char kAt[] = "at"; // when it was recorded, UTC
inline constexpr char kContractField[] = "contract";
inline constexpr char kTarget[] = "target";

// The short hash of a contract line in a `seen` fact.
QString lineHash(const QString& line);

// An event's own fields (kind, day and the kind's fields), written into `fact`.
void putEvent(Fact& fact, const ContractEvent& event);
enum class Reading { Ok, Unreadable, Newer };
// The event of an event or change fact; `problem` says why not (German).
Reading readEvent(const Fact& fact, ContractEvent& event, QString& problem);

// The direct debit a contract is paid by, learnt from the bank statement: attributes with the
// codes "creditor-id" and "mandate".
QString creditorIdAttribute();
QString mandateAttribute();

// The law attributes by code, as the logs keep them: "form", "concluded", "term-start",
// "term-months", "term-end"; values in fixed forms (a form by its code, ISO days, a number).
QString attributeCode(const QString& name); // from the program's attribute name; empty if unknown
// Every attribute code, in a fixed order.
const QStringList& attributeCodes();
QString attributeName(const QString& code);
// A value as the program keeps it (the form's German text, ISO days) to the log's form, and back.
QString valueToLog(const QString& name, const QString& value);
QString valueFromLog(const QString& code, const QString& value);

QString formCode(ContractLaw::Form form);
std::optional<ContractLaw::Form> formFromCode(QStringView code);

} // namespace EventFacts
