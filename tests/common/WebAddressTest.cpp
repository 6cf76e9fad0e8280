#include "common/WebAddress.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct AddressCase {
    const char* typed;
    const char* opened; // empty: refused
};

class WebAddress : public ::testing::TestWithParam<AddressCase> {};

// Only web sites reach the browser; a name without a scheme opens as https.
TEST_P(WebAddress, OnlyHttpAndHttpsAreOpened) {
    const std::optional<QUrl> url = webAddressToOpen(QString::fromUtf8(GetParam().typed));
    const QString expected = QString::fromUtf8(GetParam().opened);
    if (expected.isEmpty())
        EXPECT_FALSE(url.has_value()) << url->toString().toStdString();
    else
        EXPECT_EQ(url.value_or(QUrl()).toString(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WebAddress,
    ::testing::Values(AddressCase{"www.x.de", "https://www.x.de"},
                      AddressCase{"stadtwerke-nord.de", "https://stadtwerke-nord.de"},
                      AddressCase{" stadtwerke-nord.de/kunden?id=1 ",
                                  "https://stadtwerke-nord.de/kunden?id=1"},
                      AddressCase{"http://www.x.de", "http://www.x.de"},
                      AddressCase{"HTTPS://Bank.DE/login", "https://bank.de/login"},
                      AddressCase{"www.x.de:8443/a", "https://www.x.de:8443/a"},
                      AddressCase{"file:///etc/passwd", ""},
                      AddressCase{"file:///usr/bin/xterm", ""},
                      AddressCase{"javascript:alert(1)", ""}, AddressCase{"smb://server/share", ""},
                      AddressCase{"mailto:a@b.de", ""}, AddressCase{"ftp://x.de", ""},
                      AddressCase{"/usr/bin/xterm", ""}, AddressCase{"kundenportal", ""},
                      AddressCase{"http://", ""}, AddressCase{"", ""}));

} // namespace
