#pragma once

#include "platform/Seams.h"
#include "widgets/GradientDialog.h"

#include <functional>

class AppSettings;
class PasswordEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The settings window: start-up password, automatic extension at the turn of the year, the data
// folder and the way to the backup window. It reads the settings anew each time it is shown and
// writes them on "Save".
class SettingsWindow : public GradientDialog {
    Q_OBJECT
  public:
    // Opens the backup window over a data folder with a backup folder and returns the backup
    // folder it closed with.
    using BackupOpener =
        std::function<QString(const QString& dataDir, const QString& backupFolder)>;

    SettingsWindow(Seams seams, AppSettings& settings, BackupOpener openBackup,
                   QWidget* parent = nullptr);

    // Shows the window modally.
    void showModal() { exec(); }

    // Writes the settings; false when the file could not be written (the window stays open).
    bool save();
    // The backup folder the window keeps: read from the settings, changed by the backup window.
    QString backupFolder() const { return m_backupFolder; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The controls; tests and automation find them by their object names (the form's
    // names, given beside the members named by role).
    QLineEdit* EditData;
    QToolButton* m_backupButton; // SpeedButton1
    PasswordEdit* EditPass;
    QCheckBox* m_autoExtendCheck; // CheckBox1
    QPushButton* ButtonSave;
    QPushButton* ButtonClose;

    void readFile();
    void openBackup();

    Seams m_seams;
    AppSettings& m_settings;
    BackupOpener m_openBackup;
    QString m_backupFolder;
};
