#pragma once

#include "common/FileResult.h"

#include <functional>

#include "backup/BackupRun.h"
#include "platform/Seams.h"
#include "widgets/GradientDialog.h"

class GradientProgress;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class StatusPanels;
class HistoryWindow;
class RestoreNotice;

// Backs the data folder up into a ZIP archive or as plain copies, restores a backup, and shows
// the history of backup runs.
class BackupWindow : public GradientDialog, private BackupObserver {
    Q_OBJECT
  public:
    BackupWindow(Seams seams, QString configFile, QWidget* parent = nullptr);
    void setWindows(HistoryWindow* history, RestoreNotice* notice);
    // The check of a file of the history before a restore puts it in place of the one of its
    // name (relative to the data folder): empty when it may, else why not. The history's files
    // are saved as they lie: its logs are only ever appended to.
    void setHistoryCheck(std::function<QString(const QString& name, const QString& file)> check) {
        m_historyCheck = std::move(check);
    }

    // Shows the window modally over the data folder with `backupDir` as the target; returns the
    // backup folder the window shows when it closes.
    QString showModal(const QString& dataDir, const QString& backupDir);

    void clearWindow();
    void runBackup();
    void runRestore();
    void abort() { m_abort = true; }
    // While a run goes on: asks "Backup abbrechen?"; Yes aborts it and closes the window when it
    // has ended. True when the user chose to abort.
    bool askToAbortAndClose();
    void chooseBackupFolder();
    void removeSelected();
    void openHistory();
    void setProgress(int percent);
    QStringList fileList() const;
    bool isRunning() const { return m_running; }

    // Esc, the close box, "Beenden": during a run they ask first.
    void done(int result) override;

  signals:
    // A backup or restore run has ended.
    void runFinished();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The controls; tests and automation find them by their object names (the form's
    // names, given beside the members named by role).
    QToolButton* m_newButton;    // ToolButton1
    QToolButton* m_backupButton; // ToolButton6
    QToolButton* ButtonRestore;
    QToolButton* m_abortButton; // ToolButton11
    QToolButton* ButtonSettings;
    QLabel* LabelDatum;
    QCheckBox* m_packFilesCheck; // CheckBox1
    QLineEdit* EditDir;
    QToolButton* m_openDataDirButton; // ButtonOpen2
    QLineEdit* EditZielDir;
    QToolButton* ButtonZiel;
    QToolButton* m_openBackupDirButton; // ButtonOpen3
    QListWidget* m_fileList;            // ListBox1
    QToolButton* m_removeFileButton;    // SpeedButton3
    GradientProgress* Balken;
    QLabel* LabelCount;
    QLabel* m_resultLabel; // Label4
    QPushButton* ButtonClose;
    StatusPanels* m_statusBar; // StatusBar1
    QMenu* m_menu;             // Popup1
    QAction* MenuHistorie;
    QAction* MenuBeenden;

    bool endOnMissingFile(const QString& path) override;
    bool abortRequested() override;
    void progress(int percent) override;
    void saved(int index) override;

    void buildLayout();
    void connectControls();
    void buildFileList(const QString& dataDir);
    void showCount();
    void setRunning(bool running);
    void finishBackup(const BackupOutcome& outcome);
    void closeIfAsked();
    // Opens a folder, or the folder of a file, in the file manager.
    void openInFileManager(const QString& path);
    void openListEntry();

    Seams m_seams;
    QString m_configFile;
    QString m_dataDir;
    QString m_backupDir;
    HistoryWindow* m_history = nullptr;
    RestoreNotice* m_notice = nullptr;
    bool m_abort = false;
    bool m_running = false;
    bool m_closeAfterRun = false;
    // The list as the run started, to show again when a packed run wrote no archive.
    QStringList m_runEntries;
    bool m_runPacked = false;
    std::function<QString(const QString&, const QString&)> m_historyCheck;
};
