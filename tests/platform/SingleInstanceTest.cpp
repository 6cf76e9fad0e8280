#include "platform/SingleInstance.h"

#include <QSignalSpy>
#include <QUuid>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString uniqueKey() {
    return u"kalvenor-test-"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

TEST(SingleInstance, SecondClaimFailsAndActivatesTheFirst) {
    const QString key = uniqueKey();
    SingleInstance first(key);
    ASSERT_TRUE(first.claim());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);

    SingleInstance second(key);
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.activateRunning());
    EXPECT_TRUE(activated.wait(5000));
    EXPECT_EQ(activated.count(), 1);
}

TEST(SingleInstance, ReleasedGuardCanBeClaimedAtOnce) {
    const QString key = uniqueKey();
    SingleInstance first(key);
    ASSERT_TRUE(first.claim());
    first.release();

    SingleInstance next(key);
    EXPECT_TRUE(next.claim());
}

TEST(SingleInstance, DefaultKeyDependsOnTheDataFolder) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/kalvenor-a");
    const QString a = SingleInstance::defaultKey();
    qputenv("XDG_DATA_HOME", "/tmp/kalvenor-b");
    const QString b = SingleInstance::defaultKey();
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(u"kalvenor-"_s));
}

} // namespace
