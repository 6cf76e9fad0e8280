#pragma once

#include "history/facts/FactFolder.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// The index of a data folder's history logs, kept outside the data folder: in
// `$XDG_CACHE_HOME/kalvenor/` (else `~/.cache/kalvenor/`), one SQLite file per data folder named
// by a hash of the folder's canonical path. It is ours alone (the file 0600, its folder 0700),
// never backed up and never synced: what it holds can always be read again from the logs.
//
// It keeps each line of the logs as read and checked (its fact's machine, number, type and the
// contract it concerns, so that one contract's facts are found without reading the others) and,
// per log, how far it was read (FactFolder::Mark: size, time, identity of the first block and of
// the last line read). A later run hands the marks to its FactFolder, which reads only what was
// appended since, or reads a log again from its start when it was replaced or shortened: the
// index never says anything the logs don't.
//
// A file that is damaged, of another schema version or of another data folder is removed and
// made anew. Without a cache folder it can write, the history is read from the logs alone.
class HistoryCache {
  public:
    static constexpr int kSchemaVersion = 1;

    // `logFolder` is the history's log folder in the data folder.
    explicit HistoryCache(QString logFolder, QString cacheFolder = standardFolder());
    ~HistoryCache();
    HistoryCache(const HistoryCache&) = delete;
    HistoryCache& operator=(const HistoryCache&) = delete;

    // $XDG_CACHE_HOME/kalvenor, else ~/.cache/kalvenor.
    static QString standardFolder();
    // The index's file for the log folder: "verlauf-<16 hex digits>.sqlite".
    static QString fileFor(const QString& logFolder, const QString& cacheFolder);
    QString path() const { return m_path; }

    // Opens the index, making it when it is missing and making it anew when it cannot be used;
    // false when there is no index to be had (then the logs are read directly).
    bool open();
    bool isOpen() const { return m_db != nullptr; }
    // Removes the index and begins an empty one (it could not be read or written).
    bool remake();
    // Whether open() found nothing usable and began with an empty index.
    bool startedEmpty() const { return m_startedEmpty; }

    // Changes are made between begin() and commit(); begin() waits for another program's update
    // of the same index to end.
    bool begin();
    bool commit();
    void rollback();

    QHash<QByteArray, FactFolder::Mark> marks();
    bool setMarks(const QHash<QByteArray, FactFolder::Mark>& marks);
    // Forgets every line of a log (read again from its start, or gone).
    bool forget(const QByteArray& machine);
    bool add(const FactFolder::Line& line);

    // The lines kept, each log's in file order, logs by name.
    enum class Part {
        All,
        // What pairs histories with contracts and what is shown as unreadable: every fact
        // but events, their corrections and attributes.
        Outline,
        // Events, corrections and attributes: what Outline leaves out.
        Details,
    };
    using Sink = std::function<void(FactFolder::Line&& line)>;
    // Whether a line belongs to the outline.
    static bool isOutline(const FactFolder::Line& line);
    bool read(Part part, const Sink& sink);
    // The events, corrections and attributes of the histories given (by their global ids).
    bool readOf(const QStringList& histories, const Sink& sink);
    // The highest sequence number kept of each log (known once marks() was read).
    QHash<QByteArray, qint64> lastSeqs() const;
    qint64 lineCount();

    // German, when the index could not be used (not shown: the logs are read instead).
    QString problem() const { return m_problem; }

  private:
    bool openFile(bool fresh);
    void removeFiles();
    bool exec(const char* sql);
    bool fail(const QString& what);
    void close();
    bool readRows(sqlite3_stmt* statement, const Sink& sink);

    QString m_logFolder;
    QString m_cacheFolder;
    QString m_path;
    QString m_problem;
    sqlite3* m_db = nullptr;
    bool m_startedEmpty = false;
    QHash<QByteArray, sqlite3_stmt*> m_statements;
    QHash<QByteArray, qint64> m_lastSeq;
    QSet<std::pair<QByteArray, qint64>> m_torn;
    sqlite3_stmt* statement(const char* sql);
};
