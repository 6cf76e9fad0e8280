#include "common/WebAddress.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

std::optional<QUrl> webAddressToOpen(const QString& text) {
    const QString address = text.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    // "name:" followed by something other than a port number is a scheme of its own.
    static const QRegularExpression scheme(u"^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"_s);
    const QRegularExpressionMatch match = scheme.match(address);
    QUrl url;
    if (match.hasMatch()) {
        const QString name = match.captured(1).toLower();
        if (name != u"http"_s && name != u"https"_s)
            return std::nullopt;
        url = QUrl(address, QUrl::StrictMode);
    } else {
        url = QUrl(u"https://"_s + address, QUrl::StrictMode);
    }
    // A host needs a dot (or is an address of digits and colons): a bare word is no site.
    if (!url.isValid() || url.host().isEmpty() ||
        (!url.host().contains(u'.') && !url.host().contains(u':')))
        return std::nullopt;
    return url;
}
