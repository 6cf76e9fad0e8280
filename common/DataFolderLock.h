#pragma once

#include <QString>

// Decides which program owns a data folder. The lock is an flock() on an open descriptor of the
// folder itself, resolved to its canonical path: it does not depend on the environment's
// spelling of the folder, creates no file a sync tool or a backup would carry along, and the
// kernel drops it when the process dies. A CSV import on the command line also holds a marker in
// the hand-over folder, so that others can tell an import from a running window.
class DataFolderLock {
  public:
    enum class Role { Window, Import };
    enum class Outcome {
        Taken,
        HeldByProgram, // a window owns the data
        HeldByImport,  // an import on the command line is writing the data
        NoFolder,      // the data folder cannot be opened (it does not exist)
    };

    explicit DataFolderLock(QString dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Outcome take(Role role);
    void release();
    bool isHeld() const { return m_folderFd >= 0; }

    // The data folder with symbolic links, '.' and trailing slashes resolved; empty when it
    // does not exist.
    static QString canonicalFolder(const QString& dataDir);
    // Where the hand-over socket and the import marker live: /run/user/<uid> when it belongs to
    // this user with mode 0700, else ~/.cache/kalvenor (made 0700); empty when neither can be had.
    static QString handOverFolder();
    // The name of the hand-over socket and the marker for a data folder, the same for every
    // spelling of its path.
    static QString handOverName(const QString& dataDir);
    // The hand-over socket for a data folder in `socketFolder`: a path, or a name in the abstract
    // namespace (no '/') when there is no private folder or the path is too long for a socket.
    static QString socketName(const QString& dataDir, const QString& socketFolder);

  private:
    bool takeImportMarker();
    bool importMarkerHeld() const;
    QString importMarkerPath() const;

    QString m_dataDir;
    int m_folderFd = -1;
    int m_markerFd = -1;
};
