#pragma once

#include "common/FileResult.h"
#include "common/LineStore.h"

#include <QString>
#include <QStringList>

// The lines of the contract file in memory, the index of the shown contract and the two edit
// flags. Every change rewrites the whole file; when the write fails, the lines and flags stay as
// they were before the change, so the next save neither loses the record nor stores it twice.
class ContractData {
  public:
    explicit ContractData(QString filePath);

    const QString& filePath() const { return m_filePath; }
    // Every line, decoded: for the lists and the search, which look at all of them.
    QStringList MemoData() const { return m_lines.lines(); }
    // The lines as the file's bytes: a line is decoded when it is asked for.
    const LineStore& lines() const { return m_lines; }
    int count() const { return int(m_lines.count()); }
    // The line at the current index, or an empty text when there is none.
    QString currentLine() const;

    // The shown contract, whether it is a new one not yet stored, and whether the user changed
    // it since it was shown or stored.
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index) { m_currentIndex = index; }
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

    // Appends the line (new record or empty list) or replaces the current line, then writes the
    // file. On success the current index points at the stored line and both flags are false.
    FileResult store(const QString& line);
    // Appends the lines behind the last one and writes the file once; the shown contract and
    // the flags stay as they are.
    FileResult append(const QStringList& lines);
    // Removes line `index` when it exists and writes the file, also when nothing was removed.
    FileResult remove(int index);

  private:
    // Before a write: fails while the file stays unreadable; `reloaded` tells that its lines
    // were read just now, after the caller had decided on the change.
    FileResult mayWrite(bool& reloaded);
    // As mayWrite, and a change chosen against the lines of a file that could not be read (an
    // import's duplicate check, a delete) is not made on the lines just read.
    FileResult mayChangeReadLines();
    FileResult writeOrRollBack(const LineStore& before);

    QString m_filePath;
    LineStore m_lines;
    int m_currentIndex = 0;
    bool m_newRecord = false;
    bool m_modified = false;
    bool m_unreadable = false;
};
