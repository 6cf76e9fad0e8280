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
    static bool isThunderbird(const QString& mailProgram);
};
