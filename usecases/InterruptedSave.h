#pragma once

#include "common/FileResult.h"
#include "model/ContractEvent.h"

#include <QList>
#include <QString>

#include <optional>

// What a save of the contract file is about to record in the history, kept in a file of this
// machine's state folder while the two writes run: the contract file is written first, the
// history after it, and a run killed between them leaves this file behind. The next start
// finds the events of the line the save wrote here, and records them when the history lacks
// them; a line no longer in the file (the save never reached it, or it changed since) drops them.
//
// A file of the machine, not of the data folder: a sync tool never carries it to another
// machine, which would record the same events a second time.
class InterruptedSave {
  public:
    // `stateFolder`: the program's state folder; `dataDir`: the data folder it is named for.
    InterruptedSave(const QString& stateFolder, const QString& dataDir);

    const QString& path() const { return m_path; }

    struct Pending {
        QString before; // the contract's line before the save
        QString after;  // the line the save writes
        QList<ContractEvent> events;
        bool operator==(const Pending&) const = default;
    };
    // Kept through a safe write before the contract file is written.
    FileResult keep(const Pending& pending) const;
    // Nothing left behind: no file, or one that cannot be read (then `unreadable`).
    struct Found {
        std::optional<Pending> pending;
        bool unreadable = false;
    };
    Found find() const;
    // Once the history holds the events, or they are dropped.
    FileResult clear() const;

  private:
    QString m_path;
};
