#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The address a provider's web field names, as the browser is to open it: only http and https
// are opened; a host name without a scheme ("www.x.de", "stadtwerke-nord.de/kunden") opens as
// https. Anything else (file:, javascript:, smb:, mailto:, a bare word) gives no value.
std::optional<QUrl> webAddressToOpen(const QString& text);
