#pragma once

#include "platform/Seams.h"
#include "widgets/GradientDialog.h"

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
    SettingsWindow(Seams seams, AppSettings& settings, QWidget* parent = nullptr);

    // Shows the window modally.
    void open();
    // Writes the settings; false when the file could not be written (the window stays open).
    bool save();

    // The backup folder the window keeps, for the backup window.
    QString LastRestore;

    QLineEdit* EditData;
    QToolButton* SpeedButton1;
    PasswordEdit* EditPass;
    QCheckBox* CheckBox1;
    QPushButton* ButtonSave;
    QPushButton* ButtonClose;

  signals:
    // The backup button; the backup window answers with the folder it used.
    void backupRequested();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void readFile();

    Seams m_seams;
    AppSettings& m_settings;
};
