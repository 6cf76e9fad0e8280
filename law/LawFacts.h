#pragma once

#include "law/ContractForm.h"
#include "model/ContractEvent.h"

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
// The kind of a price letter's event.
QString priceLetterKind(); // "Preisänderung"

// A letter that announces a new price.
struct PriceLetter {
    QDate written;  // the date of the letter
    QDate received; // the day it reached the user
    QDate applies;  // the day the new price applies
    QString newYearlyCost;

    // The event's text: "Schreiben vom 10.03.2025, gilt ab 01.05.2025, neuer Jahrespreis: 480 €";
    // the event's day is the day of receipt.
    QString details() const;
    // Read back from an event; none when its text lacks the dates.
    static std::optional<PriceLetter> fromEvent(QDate received, const QString& details);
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
    // The events of the contract's life (a cancellation and its course, changed costs), by day.
    QList<ContractEvent> course;

    // From the stored attributes (dates ISO, as the store keeps them) and the contract's type.
    static Facts fromAttributes(const QHash<QString, QString>& attributes,
                                const QString& contractType);
    // Takes one stored attribute; other names are ignored. The form counts as confirmed.
    void setAttribute(const QString& name, const QString& value);
    // The attributes as the store keeps them; a suggested form is not stored.
    QHash<QString, QString> attributes() const;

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
