#pragma once

#include "common/FileResult.h"
#include "history/facts/Fact.h"
#include "history/facts/MachineId.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// This machine's own log in the log folder (`<folder>/<machine>.log`), the one file of the
// history that is appended to rather than saved whole. Only this machine writes it; every
// machine reads it. open() only reads: the log and its folder are made by the first append, so
// a reader that never appends leaves the data folder as it was.
//
// Neither the folder nor the file is used through a symbolic link, nor anything but a folder
// and a regular file. Each append is one write() on an O_APPEND descriptor followed by
// fdatasync(); a write that fails is cut back off the log, so its earlier lines stay whole.
class FactLog {
  public:
    explicit FactLog(QString folder, QString stateFolder = MachineId::standardFolder());
    ~FactLog();
    FactLog(const FactLog&) = delete;
    FactLog& operator=(const FactLog&) = delete;

    // Loads the machine id and reads the own log once for its next sequence number. When the
    // log holds a sequence number this machine did not write (its id was copied to another
    // machine with the home folder), the machine takes a new id: machineChanged() is set and
    // notice() says so; the old log is from then on only read. A damaged id file also gives a
    // new id with a notice.
    //
    // A reader of the log folder that has just read the own log tells what it found (`known`,
    // asked with the machine id once it is loaded), so that the log is not read twice.
    struct Known {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 lastSeq = 0; // the highest sequence number in it
    };
    using Reader = std::function<std::optional<Known>(const QByteArray& machine)>;
    FileResult open(const Reader& known = {});

    QByteArray machine() const { return m_machine.id(); }
    QString path() const;
    QString folder() const { return m_folder; }
    // The sequence number the next appended fact gets.
    qint64 nextSeq() const { return m_nextSeq; }
    bool machineChanged() const { return m_machineChanged; }
    // Why this machine has a new id, or empty (German).
    QString notice() const { return m_machine.notice(); }

    // Appends the facts as one batch: each gets this machine and the next sequence number (their
    // own `machine` and `seq` are ignored). Returns their global ids in order. On failure
    // `result` holds the reason (disk full, read-only, permission, file size limit) and no fact
    // counts as written. An unterminated last line of the log (a write cut off before) is ended
    // with a line break first; it then reads as unreadable.
    struct Appended {
        FileResult result;
        QStringList ids;
    };
    Appended append(const QList<Fact>& facts);

  private:
    FileResult openForAppend();
    void closeFile();
    FileResult scan(int fd, const QString& shownPath, const Reader& known = {});

    QString m_folder;
    MachineId m_machine;
    bool m_opened = false;
    bool m_machineChanged = false;
    qint64 m_nextSeq = 1;
    int m_fd = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
