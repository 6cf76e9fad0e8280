#include "settings/WebLoginStore.h"

#include "settings/Cipher.h"
#include "support/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kKey("kRamfolpesu");

class WebLoginStoreTest : public ::testing::Test {
  protected:
    QString path() const { return folder.path(u"weblog.dat"_s); }
    void writePlain(const QByteArray& plain) {
        folder.writeFile(u"weblog.dat"_s, EncodeString(kKey, plain));
    }
    QByteArray storedPlain() const { return DecodeString(kKey, folder.readFile(u"weblog.dat"_s)); }
    WebLoginStore loaded() {
        WebLoginStore store(path(), kKey);
        EXPECT_TRUE(store.load().ok);
        return store;
    }
    TempFolder folder;
};

TEST_F(WebLoginStoreTest, FirstLineThatHoldsTheAddressAnywhereWins) {
    writePlain("portal.stadtwerke.de;kunde1;pw1\r\nstadtwerke.de;kunde2;pw2\r\nbank.de;stadtwerke."
               "de-fan;pw3");
    WebLoginStore store = loaded();
    EXPECT_EQ(store.search(u" stadtwerke.de "_s), 0);
    EXPECT_EQ(store.user(), u"kunde1"_s);
    EXPECT_EQ(store.password(), u"pw1"_s);
    EXPECT_EQ(store.search(u"-fan"_s), 2);     // inside a user name
    EXPECT_EQ(store.search(u"BANK.de"_s), -1); // letter case counts
    EXPECT_TRUE(store.IsNewEntry);
    EXPECT_EQ(store.search(QString()), -1);
}

TEST_F(WebLoginStoreTest, SaveAppendsOrReplacesInPlaceAndKeepsTheOrder) {
    writePlain("a.de;ua;pa\r\nb.de;ub;pb\r\nc.de;uc;pc");
    WebLoginStore store = loaded();
    store.search(u"b.de"_s);
    ASSERT_TRUE(store.save(u"b.de"_s, u" neu "_s, u" geheim "_s).ok);
    EXPECT_EQ(storedPlain(), QByteArray("a.de;ua;pa\r\nb.de;neu; geheim \r\nc.de;uc;pc"));

    store.search(u"d.de"_s);
    ASSERT_TRUE(store.save(u"d.de"_s, u"ud"_s, u"pd"_s).ok);
    ASSERT_TRUE(store.save(u"d.de"_s, u"ud2"_s, u"pd2"_s).ok); // replaces, no second line
    EXPECT_EQ(storedPlain(),
              QByteArray("a.de;ua;pa\r\nb.de;neu; geheim \r\nc.de;uc;pc\r\nd.de;ud2;pd2"));

    WebLoginStore again = loaded();
    again.search(u"d.de"_s);
    EXPECT_EQ(again.user(), u"ud2"_s);
}

TEST_F(WebLoginStoreTest, FileIsTheEncipheredTrimmedTextOwnerOnly) {
    WebLoginStore store(path(), kKey);
    store.search(u"x.de"_s);
    ASSERT_TRUE(
        store.save(u"x.de"_s, u"Jürgen"_s, u"pass "_s).ok); // the last entry loses its blank
    const QByteArray plain("x.de;J\xFCrgen;pass");
    EXPECT_EQ(folder.readFile(u"weblog.dat"_s), EncodeString(kKey, plain));
    EXPECT_EQ(folder.readFile(u"weblog.dat"_s).size(), plain.size());
    EXPECT_EQ(fileMode(path()), 0600);
}

TEST_F(WebLoginStoreTest, MissingFileKeepsTheLinesInMemory) {
    writePlain("a.de;u;p");
    WebLoginStore store = loaded();
    QFile::remove(path());
    ASSERT_TRUE(store.load().ok);
    EXPECT_EQ(store.lines(), QStringList{u"a.de;u;p"_s});
}

TEST_F(WebLoginStoreTest, FailedWriteLeavesFileAndMemory) {
    writePlain("a.de;u;p");
    WebLoginStore store = loaded();
    QFile::remove(path());
    QDir().mkpath(path());
    store.search(u"b.de"_s);
    EXPECT_FALSE(store.save(u"b.de"_s, u"u"_s, u"p"_s).ok);
    EXPECT_EQ(store.lines(), QStringList{u"a.de;u;p"_s});
    EXPECT_TRUE(store.IsNewEntry);
}

TEST(WebLoginText, JoinsWithCrLfAndTrimsTheWhole) {
    EXPECT_EQ(WebLoginStore::plainText({u" a;b;c "_s, u"d;e;f \t"_s}), u"a;b;c \r\nd;e;f"_s);
    EXPECT_EQ(WebLoginStore::plainText({u"  "_s}), QString());
}

} // namespace
