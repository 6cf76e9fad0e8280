#pragma once

#include "common/FileResult.h"
#include "history/facts/FactLine.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// Reads every machine's log in the log folder, and later only what was added since. Only files
// named "<32 hex digits>.log" that are regular files count; a symbolic link, a sync tool's
// temporary file or conflict copy and anything else is passed over. The folder itself is not
// read through a symbolic link.
//
// Per file it remembers how far it read (and the file's device, inode, size and time), so a
// later read starts there. A file that shrank, or whose bytes before that point changed (its
// first block and its last line read are compared), is read again from its start and reported
// as reset: the caller forgets what it took from it. A file put in place of another by a sync
// tool (a new inode) with the same bytes before that point is read on, not reset.
class FactFolder {
  public:
    explicit FactFolder(QString folder);

    // The own log's unfinished last line is reported at once (`torn`), as it will only be
    // ended by this machine's next append; another machine's is left until it is whole.
    void setOwnMachine(const QByteArray& machine) { m_ownMachine = machine; }

    struct Line {
        QByteArray machine; // the log's machine
        qint64 offset = 0;  // where the line starts in its log: (machine, offset) names it
        FactLine::Decoded decoded;
        // The own log's last line without its line break, reported unreadable. Once ended
        // it is reported again, at the same offset.
        bool torn = false;
    };

    struct News {
        QByteArrayList reset;       // logs read again from their start: forget their earlier lines
        QByteArrayList gone;        // logs no longer there (or no longer regular files)
        QList<Line> lines;          // new lines, each log's in file order, logs by name
        QList<FileResult> problems; // the folder or logs that could not be read (German)
        bool changed() const { return !reset.isEmpty() || !gone.isEmpty() || !lines.isEmpty(); }
    };

    // Reads what is new. The complete lines are collected in `lines`.
    News readNew();

    // The same, handing each line to `line` as it is decoded, instead of collecting it; every
    // log's reset is reported to `reset` before its lines. `progress` hears the bytes read and
    // the bytes to read in all.
    struct Sink {
        std::function<void(const QByteArray& machine)> reset;
        std::function<void(Line&& line)> line;
        std::function<void(qint64 done, qint64 total)> progress;
    };
    News readNew(const Sink& sink);

    QString folder() const { return m_folder; }
    // How far each log was read, by machine.
    qint64 readOffset(const QByteArray& machine) const;

    // What is known of a log read: enough to see later whether it only grew.
    struct Mark {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 mtimeNs = 0;
        qint64 offset = 0;   // after the last complete line read
        qint64 headSize = 0; // the first bytes up to `offset`, at most a block
        quint64 headHash = 0;
        qint64 lastLineStart = 0;
        quint64 lastLineHash = 0;
        qint64 tornReportedAt = -1; // the own log's unfinished line reported at this offset
        bool operator==(const Mark&) const = default;
    };
    // The marks of the logs read, by machine; a reader given them (the index of an earlier run)
    // reads on from there, or reads a log again whose bytes read are no longer the same.
    const QHash<QByteArray, Mark>& marks() const { return m_files; }
    void setMarks(QHash<QByteArray, Mark> marks) { m_files = std::move(marks); }

  private:
    QString m_folder;
    QByteArray m_ownMachine;
    QHash<QByteArray, Mark> m_files;
    FactLine::Decoder m_decoder;
};
