#pragma once

#include "law/ContractForm.h"
#include "law/Trial.h"
#include "law/Withdrawal.h"
#include "model/ContractEvent.h"
#include "model/CostReading.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// What the cancellation rules need to know of a contract beyond its fields: what the user
// recorded in its Vertragsakte. Held there as named attributes and "Preisänderung" events.
namespace ContractLaw {

// The attributes' names in the history store (and the CSV columns of the same name).
QString formAttribute();       // "Vertragsform"
QString concludedAttribute();  // "Vertragsschluss"
QString termStartAttribute();  // "Beginn der Mindestlaufzeit"
QString termMonthsAttribute(); // "Mindestlaufzeit (Monate)"
QString termEndAttribute();    // "Ende der Mindestlaufzeit"
// Every attribute the Vertragsakte keeps for the rules, those of a trial too.
const QStringList& attributeNames();

// A letter that announces a new price.
struct PriceLetter {
    QDate written;  // the date of the letter
    QDate received; // the day it reached the user
    QDate applies;  // the day the new price applies
    std::optional<Cents> newYearlyCents;

    // "480,00 €"; empty when the letter names no price.
    QString newYearlyCostText() const;
    // The letter as the event "Preisänderung" of the day of receipt.
    ContractEvent event() const;
    // The letter an event records; none for another kind, or one without the days.
    static std::optional<PriceLetter> of(const ContractEvent& event);
    // The date a letter is known by: the one it bears, else the day it came.
    QDate date() const { return written.isValid() ? written : received; }
    bool operator==(const PriceLetter&) const = default;
};

struct Facts {
    std::optional<Form> form;
    bool formConfirmed = false; // false: suggested from the contract type
    QDate concluded;
    QDate termStart;    // empty: the day of conclusion
    int termMonths = 0; // 0: not known
    QDate termEndTyped; // the end of the initial term as the user typed it
    QList<PriceLetter> priceLetters;
    Trial trial;
    WithdrawalFacts withdrawal;
    // The events of the contract's life (a cancellation and its course, changed costs), by day.
    QList<ContractEvent> course;

    // From the stored attributes (dates ISO, as the store keeps them) and the contract's type.
    static Facts fromAttributes(const QHash<QString, QString>& attributes,
                                const QString& contractType);
    // Takes one stored attribute; other names are ignored. The form counts as confirmed.
    void setAttribute(const QString& name, const QString& value);
    // The attributes as the store keeps them; a suggested form is not stored.
    QHash<QString, QString> attributes() const;

    // Whether there is anything to record: an attribute, an event or a price letter.
    bool recordsAnything() const {
        return !attributes().isEmpty() || !course.isEmpty() || !priceLetters.isEmpty();
    }
    // The letter with the newest date (written, else received); none without letters.
    std::optional<PriceLetter> newestPriceLetter() const;

    QDate initialTermStart() const { return termStart.isValid() ? termStart : concluded; }
    // The typed end, else the one the start and the months give; invalid when unknown.
    QDate initialTermEnd() const;
    bool operator==(const Facts&) const = default;
};

// The facts of every contract that has any, by the identity key of the contract.
using FactsByKey = QHash<QString, Facts>;

// A stored date, ISO as the store and the CSV's import keep it; invalid for anything else.
QDate storedDate(const QString& text);

} // namespace ContractLaw
