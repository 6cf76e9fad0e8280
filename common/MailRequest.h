#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// How a new mail to a provider is handed to the mail program. The values come from stored
// data, so they are percent-encoded: a '?', '&', ',' or '=' in them cannot add header or
// compose fields such as an attachment.
struct MailRequest {
    // Thunderbird is started with a compose argument; any other mail program gets a mailto address.
    bool startsProgram = false;
    QString program;
    QStringList arguments;
    QUrl address;

    static MailRequest compose(const QString& mailProgram, const QString& email,
                               const QString& contractType);
    // A new mail with a file attached. Thunderbird gets the file in its `attachment=` compose
    // field as a file URL with every byte but the slashes percent-encoded; any other mail
    // program is reached through `xdg-email --attach`.
    static MailRequest withAttachment(const QString& mailProgram, const QString& email,
                                      const QString& subject, const QString& attachmentPath);
    static bool isThunderbird(const QString& mailProgram);
};
