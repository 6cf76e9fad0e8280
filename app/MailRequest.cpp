#include "app/MailRequest.h"

#include "common/TextHelpers.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Blanks and '@' stay readable; everything that could end a value is encoded.
QByteArray encoded(const QString& value) {
    return QUrl::toPercentEncoding(value, " @");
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
        request.arguments = {u"-compose"_s,
                             u"to="_s + QString::fromLatin1(encoded(TrimText(email))) +
                                 u",subject="_s +
                                 QString::fromLatin1(encoded(TrimText(contractType)))};
        return request;
    }
    const QByteArray address = "mailto:" + QUrl::toPercentEncoding(TrimText(email), "@") +
                               "?subject=" + QUrl::toPercentEncoding(contractType);
    request.address = QUrl::fromEncoded(address, QUrl::StrictMode);
    return request;
}
