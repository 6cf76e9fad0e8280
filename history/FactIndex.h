#pragma once

#include "history/facts/Fact.h"
#include "history/facts/FactFolder.h"
#include "model/ContractEvent.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <deque>
#include <optional>
#include <tuple>

// What the facts of every machine's log say, folded into contracts, their events and their
// attributes. Facts may arrive in any order across machines (each log is read on its own): a
// correction or deletion waits for the fact it names, and among facts that set the same thing
// the one recorded last wins (by its time, then machine and number) — the same answer on every
// machine, whatever order their logs were read in.
class FactIndex {
  public:
    // The order facts count in when they set the same thing.
    struct Stamp {
        QString at; // UTC, ISO with milliseconds: compares as text
        QString machine;
        qint64 seq = 0;
        bool operator<(const Stamp& other) const {
            return std::tie(at, machine, seq) < std::tie(other.at, other.machine, other.seq);
        }
        bool operator==(const Stamp&) const = default;
    };

    struct Contract {
        QString id;      // the global id of the fact that made it
        QString machine; // the machine that made it
        QString company;
        QString number;
        QString line; // the line as last recorded
        QString identityKey; // company, number and ordinal as first recorded
        Stamp lineStamp;
        bool gone = false;     // deleted in Kalvenor: no longer a history without a contract
        QString joinedTo;      // given to another contract's history; empty while its own
        QHash<QString, std::pair<Stamp, QString>> attributes; // by code; empty value: removed
        QList<QString> events; // global ids of its events, in the order they were read
    };

    // A line of a log that is not a fact this program can read: shown, never used.
    struct Unreadable {
        QString file;
        qint64 offset = 0;
        QString reason;   // German
        QString contract; // the contract it seems to name, when that can be made out
        bool newer = false; // written by a newer Kalvenor
    };

    void clear();
    // Takes one fact of a log; false when its fields do not make a fact (it is then listed
    // as unreadable).
    void add(const Fact& fact, const QString& file, qint64 offset);
    void addUnreadable(Unreadable line) { m_unreadable.append(std::move(line)); }
    // Puts the unreadable lines in the logs' order (by log, then place), as reading the logs one
    // after the other gives them: for facts taken in another order (from the cache's index).
    void orderUnreadable();
    // Takes a line of a log as the folder read it: a fact, or a line listed as unreadable. A
    // fact taken before (recorded here, then read back) is not taken twice.
    void take(const FactFolder::Line& line);

    // Puts every contract's events in order, as the reads after it need them: done once the logs
    // are read, so that the first look at a long history costs no more than the next.
    void orderAll() const;
    const QHash<QString, Contract>& contracts() const { return m_contracts; }
    const Contract* contract(const QString& id) const;
    // The history a contract's facts end up in: itself, or the one it was given to.
    QString ownerOf(const QString& id) const;
    // The contract's events as they stand now (corrections applied, deleted ones left out),
    // of it and of every history given to it; by day, events of one day in recorded order.
    QList<ContractEvent> events(const QString& id) const;
    // The same, only of the kinds given.
    QList<ContractEvent> events(const QString& id, const QList<EventKind>& kinds) const;
    // The newest `limit` of them, newest first, and how many there are in all.
    struct Newest {
        QList<ContractEvent> events;
        qsizetype count = 0;
    };
    Newest newestEvents(const QString& id, qsizetype limit) const;
    // The events of the kinds given from the newest of the kinds `from` on (all of them when
    // there is none), oldest first: a cancellation's state is read from its last sending or
    // refusal on, whatever came before.
    QList<ContractEvent> eventsSince(const QString& id, const QList<EventKind>& kinds,
                                     const QList<EventKind>& from) const;
    // An attribute of the contract or of a history given to it, the newest; none when unset.
    std::optional<QString> attribute(const QString& id, const QString& code) const;
    QHash<QString, QString> attributes(const QString& id) const;
    // The global id behind a run's event handle (ContractEvent::id), and the contract it is of.
    QString eventFact(qint64 handle) const { return m_factOfHandle.value(handle); }
    // An event as it stands now, by its global id; none when deleted or not read.
    std::optional<ContractEvent> event(const QString& eventId) const { return current(eventId); }
    QString contractOfEvent(const QString& eventId) const;
    const QList<Unreadable>& unreadable() const { return m_unreadable; }
    // The histories given to `id`, and itself.
    QStringList historiesOf(const QString& id) const;
    // Whether a migration of a store with this SHA-256 was recorded already (on any machine).
    bool migrated(const QString& sha256) const { return m_migrations.contains(sha256); }
    // The lines of the contract file as last seen (on any machine), by their hashes.
    const QSet<QString>& seenLines() const { return m_seenLines; }
    qsizetype factCount() const { return m_factCount; }

  private:
    struct Event {
        QString id;
        QString contract;
        ContractEvent event;
        Stamp stamp;
    };
    // An event of a contract's order: its day as it stands now and where it is kept.
    struct Ordered {
        QDate day;
        qsizetype event = 0;
    };
    struct Change {
        Stamp stamp;
        ContractEvent event;
    };
    std::optional<ContractEvent> current(const QString& eventId) const;
    ContractEvent current(const Event& event) const;
    const Event* eventOf(const QString& eventId) const;
    // The contract's events as they stand now, in order; kept until a fact about one of them
    // comes, so that reading a long history again costs nothing.
    const QList<Ordered>& ordered(const QString& id) const;
    // Takes a new, mended or deleted event into its contract's order, when one was made.
    void reorder(const Event& event);
    bool sortByNumbers(QList<Ordered>& order) const;
    static std::optional<qint64> digitsOf(const QString& at);
    Contract& contractFor(const QString& id);

    QHash<QString, Contract> m_contracts;
    // Events are kept in the order read and found by their global id.
    std::deque<Event> m_eventList;
    QHash<QString, qsizetype> m_eventAt;
    mutable QHash<QString, QList<Ordered>> m_ordered; // by the history that owns them
    QMultiHash<QString, QString> m_joinedFrom; // histories given to a contract, by it
    QHash<QString, Change> m_changes; // the newest correction, by the event it names
    QSet<QString> m_deleted;
    QSet<QString> m_seen;
    QHash<QString, qint64> m_handleOf;
    QHash<qint64, QString> m_factOfHandle;
    QSet<QString> m_migrations;
    Stamp m_seenStamp;
    QSet<QString> m_seenLines;
    QList<Unreadable> m_unreadable;
    qint64 m_nextHandle = 1;
    qsizetype m_factCount = 0;
};
