#pragma once

#include "book/ContractBook.h"
#include "book/ContractIdentity.h"
#include "book/FileStamp.h"
#include "common/AppPaths.h"
#include "common/FileResult.h"
#include "law/LawFacts.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QSqlDatabase;

// What happened to each contract, beside the contract file whose format stays as it is: a SQLite
// file in the data folder ("kalvenor-verlauf.sqlite", mode 0600, rollback journal, synced in
// full) that holds, per contract identity, named attributes and a list of dated events, each
// with an optional document.
//
// It is opened when first needed. A file it cannot use (not a database, damaged, locked for
// long, written by a newer Kalvenor) is left exactly as it is: the store says why in problem(),
// tells it once through `failed`, and every history feature is off while the contracts work on.
class HistoryStore : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSchemaVersion = 1;
    static QString fileName() { return AppPaths::historyStoreName(); }
    // The attribute that holds when a contract was concluded (ISO date).
    static QString concludedAttribute() { return QStringLiteral("Vertragsschluss"); }

    explicit HistoryStore(QString path, QObject* parent = nullptr);
    ~HistoryStore() override;

    const QString& path() const { return m_path; }
    // Opens the store, making the file when there is none; false when it cannot be used. Its
    // header and schema are checked here, every page before the first write of the run.
    bool open();
    bool isOpen() const;
    // German, for the message panel: why the history is off; empty while it works.
    const QString& problem() const { return m_problem; }

    using Event = ContractEvent;

    // A named attribute of a contract; none when it was never set.
    std::optional<QString> attribute(const ContractIdentity& contract, const QString& name);
    // Sets it; an empty value removes it.
    FileResult setAttribute(const ContractIdentity& contract, const QString& name,
                            const QString& value);
    // Sets one attribute of many contracts in one transaction (an import).
    FileResult setAttributes(const QString& name,
                             const QList<std::pair<ContractIdentity, QString>>& values);
    // The attribute of every contract that has it, by identity key; nothing without a store.
    QHash<QString, QString> attributeOfAll(const QString& name);
    // When each contract that has it was concluded, by identity key.
    QHash<QString, QDate> concludedDates();
    // Records the law attributes an import brought, all in one transaction.
    FileResult
    setLawFactsOfMany(const QList<std::pair<ContractIdentity, ContractLaw::Facts>>& facts);
    // Whether the store holds attributes or events of any contract with this company and
    // number (whatever its ordinal); false without a store, and none is made.
    bool holdsAny(const QString& company, const QString& contractNo);
    // What the cancellation rules need of the contract: its law attributes, price letters and
    // the events of its course;
    // the form suggested from `contractType` when none was confirmed. Makes no store.
    ContractLaw::Facts lawFacts(const ContractIdentity& contract, const QString& contractType);
    // The same for every contract that has any, by identity key, without suggestions. The
    // course holds the events a cancellation's state is read from, and with
    // `Course::WithCostChanges` the changed costs too (many more rows).
    enum class Course { State, WithCostChanges };
    ContractLaw::FactsByKey lawFactsOfAll(Course course = Course::State);
    // Stores the law attributes of `facts` in one transaction; empty ones are removed.
    FileResult setLawFacts(const ContractIdentity& contract, const ContractLaw::Facts& facts);
    // The contract's events, newest first (events of one day: the last added first).
    QList<Event> events(const ContractIdentity& contract);
    FileResult addEvent(const ContractIdentity& contract, const Event& event);
    // Mends an event's day, fields, note and document (the kind stays).
    FileResult updateEvent(const Event& event);
    FileResult removeEvent(qint64 id);

    // Follows what an operation of the contract book did to identities, in one transaction.
    // Without a file there is nothing to follow, and none is made.
    FileResult follow(const QList<ContractBook::IdentityMove>& moves);
    // Every identity the store has rows for, in order.
    QList<ContractIdentity> identities();
    // Gives all rows of `from` to `to` (a history without a contract taken over by one); an
    // attribute `to` already has stays.
    FileResult assign(const ContractIdentity& from, const ContractIdentity& to);
    // Removes all rows of the identity.
    FileResult removeContract(const ContractIdentity& contract);
    // Runs several of the writes above as one transaction: all of them or none.
    FileResult inOneTransaction(const std::function<bool()>& writes);

    // A consistent copy of the whole store into a new file (`VACUUM INTO`), while others may be
    // writing: what a backup saves. Success without a copy when there is no store file.
    FileResult copyTo(const QString& target);
    // Whether the file at `path` is a store this program can use: empty when it is, else why
    // not (German). Reads it only.
    static QString checkCopy(const QString& path);

  signals:
    // The store cannot be used: sent once when that is first found.
    void failed(const QString& problem);
    // A write was committed.
    void changed();

  private:
    QSqlDatabase database() const;
    bool fail(const QString& problem);
    // Opens the connection and brings the schema up to date; the problem, or empty.
    QString openConnection();
    void close();
    // Before a write: the file must still be the one opened; a file a sync tool put in its
    // place is opened anew, never written through the old one.
    bool mayWrite();
    // Checks every page of the file once per run, before the first write.
    bool verifyWhole();
    FileResult inTransaction(const std::function<bool()>& work);

    QString m_path;
    QString m_connection;
    FileStamp m_stamp;
    QString m_problem;
    QString m_told;
    int m_transactionDepth = 0;
    // The whole file was checked in this run (or made by it).
    bool m_verified = false;
};
