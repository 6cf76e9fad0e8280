#pragma once

#include "platform/Seams.h"
#include "widgets/GradientDialog.h"

class PasswordEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The settings window: start-up password, automatic extension at the turn of the year, the data
// folder and the way to the backup window. It reads and writes the settings file itself.
class TFormIni : public GradientDialog {
    Q_OBJECT
  public:
    TFormIni(Seams seams, QByteArray cipherKey, QWidget* parent = nullptr);

    // Shows the window modally for the settings file at `iniFile`.
    void open(const QString& iniFile);
    // Writes the eight lines; false when the file could not be written (the window stays open).
    bool save();
    // The eight lines the window writes.
    QStringList settingsLines() const;

    QString IniDatei;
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
    QByteArray m_key;
    QString m_keptLine5;
    QString m_keptLine6;
};
