#pragma once

#include <QByteArray>
#include <QString>

// The program's own config file `kalvenor.conf` (INI form), beside the user's other
// program settings. It is never part of the data directory and never enciphered.
class ProgramConfig {
  public:
    explicit ProgramConfig(QString filePath);
    // ~/.config/kalvenor/kalvenor.conf
    static QString defaultPath();

    QString filePath() const { return m_filePath; }
    // The key of the enciphered data files as Windows-1252 bytes; never written by the program.
    QByteArray cipherKey() const;
    // The backup window's "Dateien packen": on until the user turns it off.
    bool packFiles() const;
    void setPackFiles(bool pack) const;

  private:
    QString m_filePath;
};
