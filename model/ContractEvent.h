#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// One dated entry of a contract's Vertragsakte, with an optional document of the contract.
struct ContractEvent {
    qint64 id = 0;
    QDate day;
    QString kind;     // "Vertragsschluss", "Kündigung versendet", …
    QString details;  // free text shown beside the kind
    QString document; // a document of the contract, by its path; may be empty
    bool operator==(const ContractEvent&) const = default;
};

// The kinds of events that make up a contract's life.
namespace ContractLife {

QString sentKind();        // "Kündigung versendet"
QString confirmedKind();   // "Kündigungsbestätigung erhalten"
QString refusedKind();     // "Kündigung abgelehnt / zurückgenommen"
QString endedKind();       // "Vertrag beendet"
QString costChangedKind(); // "Jahreskosten geändert"
QString extendedKind();    // "Vertrag verlängert"
QString letterKind();      // "Kündigungsschreiben erstellt"
// The kinds the state of a cancellation is read from.
QStringList stateKinds();
// Those and the changed costs: what the price history and the cost overview read too.
QStringList courseKinds();
// The kinds the user records in the Vertragsakte's form, in the order it offers them.
QStringList recordableKinds();

// How a cancellation went out: "Brief", "Einschreiben", "Fax", "E-Mail",
// "Online-Kündigungsbutton", "Persönlich".
QStringList sendingWays();

} // namespace ContractLife
