#pragma once

#include "book/ContractBook.h"
#include "book/ContractIdentity.h"
#include "common/AppPaths.h"
#include "common/FileResult.h"
#include "common/LineStore.h"
#include "history/FactIndex.h"
#include "law/LawFacts.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class FactLog;
class FactFolder;
class HistoryCache;
class QFileSystemWatcher;

// What happened to each contract, beside the contract file whose format stays as it is.
//
// The history's truth is a folder of logs in the data folder ("verlauf/", one log per machine,
// each written by its own machine only and read by all, so that a sync tool never has two
// writers of one file): typed facts, one a line, each with its checksum. A contract gets a
// history the first time something is recorded for it; the history names the contract's line as
// last seen, and the lines of the contract file are paired with the histories again whenever
// the file changed (ContractMatch): a line deleted, reordered or renamed elsewhere never hands
// its history to another contract. A history no line carries is a "Verlauf ohne Vertrag" the
// user can give to a contract.
//
// A version-1 store ("kalvenor-verlauf.sqlite") is taken over once into this machine's log and
// kept aside as "kalvenor-verlauf.sqlite.v1"; a store read-only is read in memory as that would.
//
// Read-only (the command line): nothing in the data folder is made, migrated or changed.
class HistoryStore : public QObject {
    Q_OBJECT
  public:
    enum class Access { Write, ReadOnly };
    static QString fileName() { return AppPaths::historyStoreName(); }
    static QString logFolderName() { return QStringLiteral("verlauf"); }

    // `path` is the version-1 store's place in the data folder; the logs lie beside it.
    explicit HistoryStore(QString path, QObject* parent = nullptr, Access access = Access::Write);
    ~HistoryStore() override;

    const QString& path() const { return m_path; }
    QString logFolder() const;
    // Where the index of the logs is kept (HistoryCache); empty: none, the logs are read whole
    // at every open. Set before open(); the standard place by default.
    void setCacheFolder(const QString& folder) { m_cacheFolder = folder; }
    // Folds a contract's events and attributes only when they are asked for, each from the
    // index: a reader of one contract (`--history`) does not fold the whole history. What asks
    // for every contract folds the rest first. Set before open().
    void setFoldOnDemand(bool onDemand) { m_onDemand = onDemand; }
    // Reads the logs (and takes over a version-1 store); false when the history cannot be used.
    bool open();
    bool isOpen() const { return m_open; }
    // Whether there is a history to read at all (its log folder or a version-1 store); looks only.
    bool hasRecords() const;
    // German, for the message panel: why the history is off; empty while it works.
    const QString& problem() const { return m_problem; }
    // German notices that do not turn the history off (a new machine id, a store taken over).
    QStringList notices() const { return m_notices; }

    // The contract file's lines, whenever they changed: histories are paired with them. Without
    // lines, a contract is found by company, number and ordinal as recorded.
    void setLines(const LineStore& lines);
    // Follows the book: its lines, and the lines it stores (a saved line's history goes on
    // with the new line).
    void followBook(ContractBook& book);

    using Event = ContractEvent;

    std::optional<QString> attribute(const ContractIdentity& contract, const QString& name);
    FileResult setAttribute(const ContractIdentity& contract, const QString& name,
                            const QString& value);
    FileResult setAttributes(const QString& name,
                             const QList<std::pair<ContractIdentity, QString>>& values);
    QHash<QString, QString> attributeOfAll(const QString& name);
    FileResult
    setLawFactsOfMany(const QList<std::pair<ContractIdentity, ContractLaw::Facts>>& facts);
    bool holdsAny(const QString& company, const QString& contractNo);
    // What the law and the state need. The course: with the changed costs, or only what the
    // state is read from (the cancellation's course since its last sending or refusal) — cheap
    // however long the history is.
    enum class Course { State, WithCostChanges };
    ContractLaw::Facts lawFacts(const ContractIdentity& contract, const QString& contractType,
                                Course course = Course::WithCostChanges);
    ContractLaw::FactsByKey lawFactsOfAll(Course course = Course::State);
    FileResult setLawFacts(const ContractIdentity& contract, const ContractLaw::Facts& facts);
    // The contract's events, newest first (events of one day: the last recorded first).
    QList<Event> events(const ContractIdentity& contract);
    // The newest `limit` of them in the same order, and how many there are in all.
    using Newest = FactIndex::Newest;
    Newest newestEvents(const ContractIdentity& contract, qsizetype limit);
    FileResult addEvent(const ContractIdentity& contract, const Event& event);
    // Mends an event's day and fields (the kind stays); the event by its handle of this run.
    FileResult updateEvent(const Event& event);
    FileResult removeEvent(qint64 id);
    // Lines of the logs that are not facts this program can read, of the contract (German
    // reasons); they count for nothing.
    QStringList unreadableOf(const ContractIdentity& contract);

    // The operations of the book on identities: a deleted contract's history is closed.
    FileResult follow(const QList<ContractBook::IdentityMove>& moves);
    // Every identity of the book that has a history, in file order.
    QList<ContractIdentity> identities();

    // A history no line of the contract file carries.
    struct Orphan {
        QString id;
        QString company;
        QString contractNo;
        bool operator==(const Orphan&) const = default;
    };
    QList<Orphan> orphans();
    // How many there are as last read; 0 while the history is not open.
    qsizetype orphanCount() const { return m_open ? m_orphanIds.size() : 0; }
    // Gives the orphan's history to the contract.
    FileResult assign(const Orphan& orphan, const ContractIdentity& to);
    FileResult removeOrphan(const Orphan& orphan);
    FileResult removeContract(const ContractIdentity& contract);
    // Completes the law facts of contracts the history has already from an import's rows: each
    // attribute the contract has none of, the course when it has no event of its state yet, and
    // each price letter it does not hold yet (by the letter's date).
    // A row whose facts differ from those recorded changes nothing and counts as differing.
    struct Completion {
        FileResult result = FileResult::success();
        qsizetype completed = 0; // rows that added something
        qsizetype differing = 0;
    };
    Completion completeLawFacts(const QList<std::pair<ContractIdentity, ContractLaw::Facts>>& rows);
    // Runs several of the writes above as one batch: appended together, or none.
    FileResult inOneTransaction(const std::function<bool()>& writes);

    // Whether the file at `path` is a version-1 store this program can take over: empty when it
    // is, else why not (German). Reads it only.
    static QString checkCopy(const QString& path);
    // Whether a file of the history in a backup may replace the one named `name` (relative to
    // the data folder): an old store that can be taken over, a log with a machine's name that
    // holds facts; empty for other names, else why not (German).
    static QString checkRestored(const QString& name, const QString& path);

    // Reads what other machines appended since; `changed` when anything came.
    void refresh();
    // Follows the log folder: facts another machine appended appear within seconds.
    void watch();

  signals:
    void failed(const QString& problem);
    // Facts were recorded here or read from another machine's log.
    void changed();

  private:
    bool fail(const QString& problem);
    // Reads every log from its start into a new index: through the cache's index, which
    // reads only what was appended since it was last brought up to date.
    bool rebuild();
    enum class Through { Done, Failed, CacheUnusable, Busy };
    Through rebuildThroughCache();
    bool rebuildFromLogs();
    void forgetIndex();
    // On demand: the details of the contract's histories, or of all, folded in.
    void foldDetailsOf(const QStringList& histories);
    void foldAllDetails();
    // Takes the facts appended since the last read; true when any came.
    bool readNew();
    void rebind();
    // Takes over a version-1 store when there is one this machine's facts do not hold yet.
    void takeOverVersion1();
    // The histories of a contract of the book (the first is the one new facts go to).
    QStringList historiesOf(const ContractIdentity& contract) const;
    // The history new facts of the contract go to, made when it has none.
    QString historyFor(const ContractIdentity& contract);
    QString newFactId() const;
    void record(Fact fact);
    FileResult commit();
    void recordStoredLine(const QString& before, const QString& after);
    // Records the line a history's contract has now (a save, an outside change in one field).
    void recordLineOf(const QString& history, const QString& line);

    QString m_path;
    Access m_access;
    bool m_open = false;
    QString m_problem;
    QString m_told;
    QStringList m_notices;
    std::unique_ptr<FactLog> m_log;
    std::unique_ptr<FactFolder> m_folder;
    std::unique_ptr<HistoryCache> m_cache;
    QString m_cacheFolder;
    bool m_onDemand = false;
    bool m_allDetails = true;
    QSet<QString> m_detailed;
    // The highest sequence number read of each log.
    QHash<QByteArray, qint64> m_lastSeqs;
    FactIndex m_index;
    // Facts of the running batch, recorded in the index already, appended at its end.
    QList<Fact> m_pending;
    qint64 m_pendingSeq = 0;
    int m_batchDepth = 0;
    bool m_reanchoring = false;
    bool m_batchFailed = false;
    // The contract file as last given, and which histories its lines carry.
    std::optional<LineStore> m_lines;
    QHash<QString, QStringList> m_historiesOfKey;
    QList<qsizetype> m_orphans;
    QStringList m_orphanIds;
    QTimer m_poll;
    QFileSystemWatcher* m_watcher = nullptr;
};
