#pragma once

#include "model/ContractEvent.h"

#include <QDate>
#include <QList>
#include <QString>

struct ContractRecord;
namespace ContractLaw {
struct Facts;
}

// The state of a contract's cancellation, derived from its events and today — never stored, so
// that a mended or deleted event changes it at once.
namespace ContractLife {

struct State {
    enum class Phase {
        Active,    // running: no cancellation, or one refused or withdrawn
        Cancelled, // sent, no confirmation yet — also after the end asked for has passed
        Confirmed, // the provider confirmed; the end lies ahead
        Ended,     // a confirmed end that has come, or the user's own "Vertrag beendet"
    };
    Phase phase = Phase::Active;
    QDate sentOn{};
    SendingWay way = SendingWay::None;
    QDate endAsked{};
    QDate confirmedOn{};
    QDate confirmedEnd{}; // the end the confirmation names
    QDate endedByUser{};  // the day of the user's own "Vertrag beendet"
    QDate endedOn{};
    bool withdrawn = false; // Cancelled by a withdrawal (Widerruf) sent on sentOn

    // The contract runs on as before: it can be due, rolled, extended and counted.
    bool runs() const { return phase == Phase::Active; }
    bool ended() const { return phase == Phase::Ended; }
    // The end the contract is cancelled to: the user's own, else the confirmed one, else the
    // one asked for.
    QDate end() const {
        return endedByUser.isValid() ? endedByUser
                                     : (confirmedEnd.isValid() ? confirmedEnd : endAsked);
    }
    // The provider confirmed another end than the one asked for.
    bool endDiffers() const;
    // "aktiv", "gekündigt zum 31.03.2027 – Bestätigung fehlt", "widerrufen am 20.12.2026 –
    // Bestätigung fehlt", "bestätigt zum 31.03.2027", "beendet am 31.03.2027"; days in `form`.
    QString text(DateText::Form form = DateText::Form::Screen) const;
    // The CSV's "Status": "aktiv", "gekündigt", "bestätigt", "beendet".
    QString statusWord() const;
    bool operator==(const State&) const = default;
};

// The state the events give today. Events of other kinds are ignored; they are read by day, and
// events of one day in the order they were recorded.
State stateOf(QList<ContractEvent> events, QDate today);

// A trader refunds within 14 days of receiving a withdrawal (§357 Abs. 1 BGB).
constexpr int kRefundDays = 14;

// Days after sending by which a confirmation is expected; energy suppliers outside basic supply
// must confirm within a week of receipt (§41b Abs. 1 EnWG), so ten more days for them.
constexpr int kConfirmationDays = 14;
constexpr int kEnergyConfirmationExtraDays = 10;

// The day a cancellation sent without confirmation needs the user: the earlier of the day it
// was sent + 14 days (+ 10 for an energy special contract) and the last day of receipt of the
// deadline it was meant for − 7 days; for one sent by the provider's cancellation button, which
// must be confirmed at once, the day after sending. Invalid unless the state is Cancelled.
QDate followUpDay(const State& state, bool energySpecial, QDate lastReceipt);

// The same for a contract: the deadline meant is the one that, as of the day of sending (with
// receipt when that way reaches the provider), ended the contract on the end asked for; else,
// unless the law let the contract be cancelled any time then, its own deadline while it still
// lay ahead. An any-time right has no deadline to miss.
QDate followUpDay(const State& state, const ContractRecord& record,
                  const ContractLaw::Facts& facts);

} // namespace ContractLife
