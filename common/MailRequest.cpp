#include "common/MailRequest.h"

#include "common/TextHelpers.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Blanks and '@' stay readable; everything that could end a value is encoded.
QByteArray encoded(const QString& value) {
    return QUrl::toPercentEncoding(value, " @");
}

QString thunderbirdFields(const QString& email, const QString& subject) {
    return u"to="_s + QString::fromLatin1(encoded(TrimText(email))) + u",subject="_s +
           QString::fromLatin1(encoded(TrimText(subject)));
}

} // namespace

bool MailRequest::isThunderbird(const QString& mailProgram) {
    return QFileInfo(TrimText(mailProgram)).fileName().toLower().startsWith(u"thunderbird"_s);
}

MailRequest MailRequest::compose(const QString& mailProgram, const QString& email,
                                 const QString& contractType) {
    MailRequest request;
    if (isThunderbird(mailProgram)) {
        request.startsProgram = true;
        request.program = TrimText(mailProgram);
        request.arguments = {u"-compose"_s, thunderbirdFields(email, contractType)};
        return request;
    }
    const QByteArray address = "mailto:" + QUrl::toPercentEncoding(TrimText(email), "@") +
                               "?subject=" + QUrl::toPercentEncoding(contractType);
    request.address = QUrl::fromEncoded(address, QUrl::StrictMode);
    return request;
}

MailRequest MailRequest::withAttachment(const QString& mailProgram, const QString& email,
                                        const QString& subject, const QString& attachmentPath) {
    MailRequest request;
    request.startsProgram = true;
    if (isThunderbird(mailProgram)) {
        request.program = TrimText(mailProgram);
        const QByteArray fileUrl = "file://" + QUrl::toPercentEncoding(attachmentPath, "/");
        request.arguments = {u"-compose"_s, thunderbirdFields(email, subject) + u",attachment="_s +
                                                QString::fromLatin1(fileUrl)};
        return request;
    }
    // xdg-email encodes the values itself. The recipient goes last as a mailto address, so that
    // neither a leading '-' nor a '?' in it can be taken for more than an address.
    request.program = u"xdg-email"_s;
    request.arguments = {u"--utf8"_s};
    if (const QString text = TrimText(subject); !text.isEmpty())
        request.arguments << u"--subject"_s << text;
    request.arguments << u"--attach"_s << attachmentPath
                      << u"mailto:"_s +
                             QString::fromLatin1(QUrl::toPercentEncoding(TrimText(email), "@"));
    return request;
}
