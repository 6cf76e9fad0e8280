#pragma once

#include "common/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The web logins of `weblog.dat`: one line per site, "address;user;password", kept enciphered on
// disk and as plain lines in memory.
class WebLoginStore {
  public:
    WebLoginStore(QString filePath, QByteArray cipherKey);

    void setFilePath(const QString& filePath) { m_filePath = filePath; }

    // Replaces the lines with the file's; keeps them when there is no file.
    FileResult load();
    // The first line that contains the address anywhere, letter case counting; -1 if none.
    // Sets `CurrentEntry` and `IsNewEntry`.
    int search(const QString& address);
    // Appends a new entry or replaces the current one, then writes the file. After an append the
    // new line becomes the current entry, so a second save replaces it instead of adding it again.
    FileResult save(const QString& address, const QString& user, const QString& password);

    // The plain lines of a web-login file's bytes.
    static QStringList parse(QByteArray bytes, const QByteArray& key);
    // The stored text: the lines joined by CR LF, trimmed as a whole.
    static QString plainText(const QStringList& lines);

    const QStringList& lines() const { return m_lines; }
    QString user() const;
    QString password() const;

    int CurrentEntry = -1;
    bool IsNewEntry = true;

  private:
    QString field(int index) const;

    QString m_filePath;
    QByteArray m_key;
    QStringList m_lines;
};
