#pragma once

#include "book/ContractIdentity.h"
#include "book/FileStamp.h"
#include "common/FileResult.h"
#include "common/LineStore.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QFileSystemWatcher;

// The contracts: the lines of the contract file in memory, the file on disk, the shown contract
// and the two edit flags, and every operation that changes them. Every change rewrites the whole
// file; when the write fails, the lines and flags stay as they were before the change, so the
// next save neither loses the record nor stores it twice.
//
// Another program (a sync tool, a second machine) may change the file while the program runs.
// The book remembers what it last read or wrote (the file's stamp, and its bytes, which the line
// store keeps); before every write it looks at the file on
// disk, and when that changed it reads it again and applies the user's operation to the new
// contents: a saved record replaces the line it was shown from when that line is still there
// unchanged, a new record is appended, a delete removes its line only while it is unchanged.
// Whatever else happens is asked, with the answer that loses nothing as the default.
class ContractBook : public QObject {
    Q_OBJECT
  public:
    explicit ContractBook(QString filePath, QObject* parent = nullptr);
    ~ContractBook() override;

    const QString& filePath() const { return m_filePath; }
    // Every line, decoded: for the lists and the search, which look at all of them.
    QStringList MemoData() const { return m_lines.lines(); }
    // The lines as the file's bytes: a line is decoded when it is asked for.
    const LineStore& lines() const { return m_lines; }
    int count() const { return int(m_lines.count()); }
    // The line at the current index, or an empty text when there is none.
    QString currentLine() const;
    ContractIdentity identityAt(int index) const { return ::identityAt(m_lines, index); }

    // The shown contract, whether it is a new one not yet stored, and whether the user changed
    // it since it was shown or stored. Showing a stored line remembers its bytes, so that the
    // line is found again after another program changed the file.
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    bool isNewRecord() const { return m_newRecord; }
    void setNewRecord(bool isNew) { m_newRecord = isNew; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // Empties the list and reads the file into it. `exists` is false when there is no file.
    struct LoadResult {
        bool exists = false;
        FileResult result;
    };
    LoadResult load();

    // The contract file is there but could not be read. Nothing writes it then: storing,
    // appending and removing first read it again and change nothing while it stays unreadable,
    // so that a file the program never saw is never replaced by what it holds in memory.
    bool isUnreadable() const { return m_unreadable; }
    struct Recheck {
        FileResult result;
        bool reloaded = false; // the file could be read now: the lines are its lines
    };
    Recheck readAgainIfUnreadable();
    // Another program deleted the file: the contracts stay here and the next write brings it back.
    bool isDeletedOnDisk() const { return m_deletedOnDisk; }

    // What the user is asked when another program changed the contract being saved or deleted.
    enum class Question {
        // "Der Vertrag wurde außerhalb von Kalvenor geändert. Ihre Fassung als weiteren Vertrag
        // speichern?"; Yes keeps both, No discards the user's version.
        KeepUsersVersion,
        // "Trotzdem löschen?" about a line the other program changed; No keeps it.
        DeleteChangedLine,
    };
    static QString questionText(Question question);
    // Yes for KeepUsersVersion, No for DeleteChangedLine: the answers that lose nothing.
    static bool safeAnswer(Question question);
    // Without an answerer, the safe answer is taken.
    void setAnswerer(std::function<bool(Question)> answerer) { m_answerer = std::move(answerer); }

    // Appends the line (new record, a record whose line is gone, or an empty list) or replaces
    // the line the shown record came from, then writes the file. On success the current index
    // points at the stored line and both flags are false. When the user chose to discard a
    // version another program made obsolete, nothing is written and the current index points at
    // the other program's version of the contract (see lastSave()).
    FileResult store(const QString& line);
    enum class Save { Replaced, Appended, Discarded };
    Save lastSave() const { return m_lastSave; }
    // Appends the lines behind the last one and writes the file once; the shown contract and
    // the flags stay as they are.
    FileResult append(const QStringList& lines);
    // Removes line `index` when it is still there unchanged and writes the file, also when
    // nothing was removed. A line another program changed is removed only when the user says so;
    // one it removed stays removed.
    FileResult remove(int index);

    // How the file on disk stands against what the book last read or wrote.
    enum class Disk { Unchanged, Reloaded, Deleted, Unreadable };
    // Looks at the file: the metadata first, the bytes only when those differ. A file another
    // program changed is read again (the shown contract is kept by its bytes, else by its
    // identity); a deleted one leaves the contracts as they are.
    Disk followDisk();
    // Follows the file from now on: a change by another program is taken within a second.
    void watchDisk();

    // A contract whose identity changed in an operation of the program: a save that changed its
    // company or number, or the renumbering of the others of its pair; `to` is empty for a
    // deleted contract. Whatever is kept by identity beside the contract file follows these.
    struct IdentityMove {
        ContractIdentity from;
        std::optional<ContractIdentity> to;
        bool operator==(const IdentityMove&) const = default;
    };

  signals:
    // load() read the file (or found none): the lines are the file's now.
    void loaded();
    // A save replaced a contract's line: what is kept beside the file for the contract goes on
    // with the new line. Sent after the file was written, before `identitiesMoved`.
    void lineStored(const QString& before, const QString& after);
    // Sent in the operation that moved them, after the file was written and before `changed`.
    void identitiesMoved(const QList<ContractBook::IdentityMove>& moves);
    // The contracts changed: written by the program or read again after another program's
    // change. Calendar file, open lists and the cost window follow it.
    void changed();
    // Another program changed, deleted or spoiled the file; `changed` came first for a reload.
    void changedOnDisk(ContractBook::Disk disk);

  private:
    class Operation;
    // Before a write: follows the file on disk and fails while it stays unreadable.
    // `fromUnreadable` tells that its lines were read just now, after a time it could not be.
    FileResult mayWrite(bool& fromUnreadable);
    // As mayWrite, and a change chosen against the lines of a file that could not be read (an
    // import's duplicate check, a delete) is not made on the lines just read.
    FileResult mayChangeReadLines();
    FileResult writeOrRollBack(const LineStore& before);
    // Takes the lines of a file just read; the shown contract is found again in them.
    void adopt(LineStore lines);
    std::optional<QByteArray> bytesAt(int index) const;
    // The line with these bytes nearest to `near`.
    std::optional<int> locate(const QByteArray& bytes, int near) const;
    bool ask(Question question) const;
    // The identities of the lines whose trimmed company and number is one of `pairs`, by index.
    QMap<int, ContractIdentity> identitiesOfPairs(const QStringList& pairs) const;
    void rememberShown();

    QString m_filePath;
    LineStore m_lines;
    FileStamp m_stamp;
    int m_currentIndex = 0;
    bool m_newRecord = false;
    bool m_modified = false;
    bool m_unreadable = false;
    bool m_deletedOnDisk = false;
    // The lines came from the file (or were written to it) at least once.
    bool m_readOnce = false;
    // The stored line the shown record came from; its identity once another program changed it.
    std::optional<QByteArray> m_shownBytes;
    std::optional<ContractIdentity> m_shownLostAs;
    Save m_lastSave = Save::Replaced;
    std::function<bool(Question)> m_answerer;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_settle;
    // An operation is running (it may wait on a question): a change on disk waits for its end.
    bool m_busy = false;
    bool m_storing = false;
    bool m_pendingChanged = false;
    QList<IdentityMove> m_pendingMoves;
    QList<std::pair<QString, QString>> m_pendingStored;
    std::optional<Disk> m_pendingDisk;
    QString m_unreadableError;
};
