#pragma once

#include "common/FileResult.h"

#include <QByteArray>
#include <QString>

// This machine's id in the history logs: a random 128-bit value (32 lower-case hex digits),
// made once and kept in the program's state folder, never in the data folder or the config
// file a user takes along. Beside it the state folder keeps, per log folder, the highest
// sequence number this machine wrote there: a log of this id holding a higher one was written by
// another machine with the same id (a copied home folder), and this machine then takes a new id.
class MachineId {
  public:
    // $XDG_STATE_HOME/kalvenor, or ~/.local/state/kalvenor.
    static QString standardFolder();

    explicit MachineId(QString stateFolder = standardFolder());

    // Reads the id, or makes one when there is none. A damaged file gets a new id, and
    // notice() says so. Fails only when no id could be kept (the folder or file not writable).
    FileResult load();
    QByteArray id() const { return m_id; }
    // Set when load() or renew() made a new id in place of an old or damaged one (German).
    QString notice() const { return m_notice; }

    // Takes a new id and keeps it; `notice` says why.
    FileResult renew(const QString& notice);

    // The highest sequence number this machine's current id wrote (or reserved) in the log
    // folder `logFolder`; 0 when it has written nothing there.
    qint64 lastWritten(const QString& logFolder) const;
    FileResult setLastWritten(const QString& logFolder, qint64 seq);

    QString idFile() const;
    // The file keeping the last sequence number for `logFolder`, named by a hash of its
    // canonical path.
    QString writtenFile(const QString& logFolder) const;

    static QByteArray makeRandomId();

  private:
    FileResult keep(const QByteArray& id);

    QString m_folder;
    QByteArray m_id;
    QString m_notice;
};
