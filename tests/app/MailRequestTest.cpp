#include "app/MailRequest.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MailRequest, OtherMailProgramsGetAMailtoAddress) {
    const MailRequest request =
        MailRequest::compose(u"Host"_s, u" info@stadtwerke.de "_s, u"Stromversorger"_s);
    EXPECT_FALSE(request.startsProgram);
    EXPECT_EQ(request.address.toEncoded(),
              QByteArray("mailto:info@stadtwerke.de?subject=Stromversorger"));
}

TEST(MailRequest, ThunderbirdGetsOneComposeArgument) {
    const MailRequest request = MailRequest::compose(
        u"/usr/bin/thunderbird"_s, u"info@stadtwerke.de"_s, u" Stromversorger "_s);
    EXPECT_TRUE(request.startsProgram);
    EXPECT_EQ(request.program, u"/usr/bin/thunderbird"_s);
    EXPECT_EQ(request.arguments,
              QStringList({u"-compose"_s, u"to=info@stadtwerke.de,subject=Stromversorger"_s}));
}

TEST(MailRequest, BlanksStayBlanks) {
    EXPECT_EQ(
        MailRequest::compose(u"/opt/thunderbird/thunderbird"_s, u"a@b.de"_s, u"Strom und Gas"_s)
            .arguments[1],
        u"to=a@b.de,subject=Strom und Gas"_s);
    const QUrl address = MailRequest::compose(QString(), u"a@b.de"_s, u"Strom und Gas "_s).address;
    EXPECT_EQ(address.toEncoded(), QByteArray("mailto:a@b.de?subject=Strom%20und%20Gas%20"));
    EXPECT_EQ(address.query(QUrl::FullyDecoded), u"subject=Strom und Gas "_s);
}

// Stored data must not add recipients, headers or attachments.
TEST(MailRequest, FieldValuesCannotAddFields) {
    const MailRequest mailto = MailRequest::compose(u"evolution"_s, u"a@b.de?cc=x@y.de"_s,
                                                    u"Strom&attach=/etc/passwd#x"_s);
    EXPECT_EQ(
        mailto.address.toEncoded(),
        QByteArray("mailto:a@b.de%3Fcc%3Dx@y.de?subject=Strom%26attach%3D%2Fetc%2Fpasswd%23x"));

    const MailRequest thunderbird = MailRequest::compose(
        u"/usr/bin/thunderbird"_s, u"a@b.de,attachment='file:///etc/passwd'"_s, u"x\",cc=y"_s);
    ASSERT_EQ(thunderbird.arguments.size(), 2);
    EXPECT_EQ(
        thunderbird.arguments[1],
        u"to=a@b.de%2Cattachment%3D%27file%3A%2F%2F%2Fetc%2Fpasswd%27,subject=x%22%2Ccc%3Dy"_s);
}

TEST(MailRequest, ThunderbirdIsKnownByItsFileName) {
    EXPECT_TRUE(MailRequest::isThunderbird(u"/usr/lib/thunderbird/thunderbird"_s));
    EXPECT_TRUE(MailRequest::isThunderbird(u"/snap/bin/Thunderbird-esr"_s));
    EXPECT_FALSE(MailRequest::isThunderbird(u"/home/thunderbird/evolution"_s));
    EXPECT_FALSE(MailRequest::isThunderbird(u"Host"_s));
}

} // namespace
