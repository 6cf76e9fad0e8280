#pragma once

#include "common/DateText.h"
#include "model/CostReading.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// What happened to a contract. Stores keep the kind by its code; the German text is for people.
enum class EventKind : quint8 {
    Sent,          // "sent": "Kündigung versendet"
    Confirmed,     // "confirmed": "Kündigungsbestätigung erhalten"
    Refused,       // "refused": "Kündigung abgelehnt / zurückgenommen"
    Ended,         // "ended": "Vertrag beendet"
    CostChanged,   // "cost": "Jahreskosten geändert"
    Extended,      // "extended": "Vertrag verlängert"
    LetterWritten, // "letter": "Kündigungsschreiben erstellt"
    PriceLetter,   // "price": "Preisänderung"
    Withdrawn,     // "withdrawn": "Widerruf versendet"
    Payment,       // "payment": "Zahlung" (a booking of a bank statement)
    Unknown,       // a kind this program does not know (kept as found)
};

QString kindCode(EventKind kind); // empty for Unknown
std::optional<EventKind> kindFromCode(QStringView code);
QString kindText(EventKind kind); // empty for Unknown
// The kind of a German text as kindText() gives it; none for any other text.
std::optional<EventKind> kindFromText(QStringView text);

// How a cancellation went out.
enum class SendingWay : quint8 { None, Letter, Registered, Fax, Email, Button, InPerson };

QString wayCode(SendingWay way); // "letter", "registered", …; empty for None
std::optional<SendingWay> wayFromCode(QStringView code);
QString wayText(SendingWay way); // "Brief", "Einschreiben", …; empty for None
std::optional<SendingWay> wayFromText(QStringView text);

// A booking of a bank statement that belongs to the contract, as much of it as is kept: no
// account of the user, the remittance text cut to its first 140 characters.
struct PaymentFacts {
    static constexpr qsizetype kMaxText = 140;
    qint64 cents = 0;
    bool credit = false; // money back (a returned or reversed debit)
    QString payee{};
    QString creditorId{};
    QString mandate{};
    QString endToEnd{};
    QString bankReference{};
    QString text{};
    bool operator==(const PaymentFacts&) const = default;
};

// One dated entry of a contract's Vertragsakte, with an optional document of the contract. Each
// kind fills its own fields; the others stay empty (each has an initializer, so an event is
// written with only its kind's fields: `{.kind = EventKind::Sent, .day = …, .endAsked = …}`).
struct ContractEvent {
    qint64 id = 0;
    EventKind kind = EventKind::Unknown;
    QDate day{};
    QDate endAsked{};     // Sent
    QDate confirmedEnd{}; // Confirmed; invalid when the confirmation names no end
    QDate written{};      // PriceLetter: the letter's date (day: the day it was received)
    QDate applies{};      // PriceLetter: the day the new price applies
    std::optional<Cents> newYearlyCents{}; // PriceLetter
    QString previousCost{};                // CostChanged: the "Kosten/Jahr" texts as typed
    QString newCost{};
    QDate previousEnd{}; // Extended
    QDate newEnd{};
    SendingWay way = SendingWay::None;     // Sent, Withdrawn
    QString tracking{};                    // Sent by Einschreiben: the tracking number
    QString note{};        // what the user typed, or an old text that could not be read
    QString document{};    // a document of the contract, by its path; may be empty
    QString unknownKind{}; // Unknown: the kind as found
    std::optional<PaymentFacts> payment{}; // Payment

    // The kind's German text, or the unknown kind as found.
    QString kindName() const;
    bool operator==(const ContractEvent&) const = default;
};

// The event's typed fields as German prose, days in `form`: "per Einschreiben, zum
// 31.03.2027", "per Einschreiben (Sendungsnummer RR123456789DE), zum 31.03.2027",
// "zum 30.04.2027", "Schreiben vom 10.03.2025, gilt ab 01.05.2025, neuer
// Jahrespreis: 480,00 €", "„480,00 €“ → „540,00 €“", "Vertragsende 31.12.2026 → 31.12.2027".
// Without the note; empty for kinds without fields.
QString factsText(const ContractEvent& event, DateText::Form form);
// What people read beside the kind: the facts, and the note after them.
QString detailsText(const ContractEvent& event, DateText::Form form);

// The kinds that make up a contract's life.
namespace ContractLife {

// The kinds the state of a cancellation is read from.
const QList<EventKind>& stateKinds();
// Those and the changed costs: what the price history and the cost overview read too.
const QList<EventKind>& courseKinds();
// The ways a cancellation can go out, in the order the forms offer them.
const QList<SendingWay>& sendingWays();

} // namespace ContractLife
