#include "settings/ui/WebLoginWindow.h"
#include "settings/Cipher.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "widgets/PasswordEdit.h"

#include "platform/QtDesktop.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kKey("kRamfolpesu");

class WebLoginWindowTest : public MainWindowFixture {
  protected:
    WebLoginWindowTest() {
        writeContractFile("Stadtwerke;;s@x.de;;;;;www.stadtwerke.de\r\nOhne Web;;o@x.de\r\n");
        QDir().mkpath(dataDir());
        writeWholeFile(dataDir() + u"weblog.dat"_s,
                       EncodeString(kKey, "www.stadtwerke.de;kunde42;Pa ss\r\nbank.de;b;c"));
    }
    void openWebLogin(std::function<void(WebLoginWindow*)> act) {
        whenModalShown<WebLoginWindow>(std::move(act));
        click("ButtonWeb");
    }
};

TEST_F(WebLoginWindowTest, ShowsTheEntryOfTheContractsSiteAndEmptiesTheClipboard) {
    start();
    desktop.clipboard = u"alter Inhalt"_s;
    openWebLogin([this](WebLoginWindow* web) {
        EXPECT_EQ(web->windowTitle(), u"Logindaten"_s);
        EXPECT_EQ(control<QLineEdit>(*web, "EditUrl")->text(), u"www.stadtwerke.de"_s);
        EXPECT_EQ(control<QLineEdit>(*web, "EditUser")->text(), u"kunde42"_s);
        EXPECT_EQ(control<PasswordEdit>(*web, "EditPass")->text(), u"Pa ss"_s);
        EXPECT_EQ(control<PasswordEdit>(*web, "EditPass")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(desktop.clipboard, QString());
        QTest::mouseClick(control<QToolButton>(*web, "Button1"), Qt::LeftButton);
        control<PasswordEdit>(*web, "EditPass")->setText(u"neu "_s);
        QTest::mouseClick(control<QPushButton>(*web, "ButtonSave"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(*web, "ButtonClose"), Qt::LeftButton);
    });
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(u"https://www.stadtwerke.de"_s)});
    EXPECT_EQ(DecodeString(kKey, readWholeFile(dataDir() + u"weblog.dat"_s)),
              QByteArray("www.stadtwerke.de;kunde42;neu \r\nbank.de;b;c"));
}

TEST_F(WebLoginWindowTest, ContractWithoutSiteGetsAWarning) {
    start();
    click("ButtonNext");
    click("ButtonWeb");
    EXPECT_EQ(dialogs.texts(), QStringList{u"Keine Webseite angegeben"_s});
    EXPECT_EQ(dialogs.shown[0].caption, u"Kalvenor"_s);
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Warning);
}

TEST_F(WebLoginWindowTest, CopyPastesAtTheNextLeftPressAndEmptiesTheClipboardAfterwards) {
    start();
    openWebLogin([this](WebLoginWindow* web) {
        web->setClipboardClearDelays(0, 0);
        QTest::mouseClick(control<QToolButton>(*web, "Button2"), Qt::LeftButton);
        EXPECT_EQ(desktop.clipboard, u"kunde42"_s);
        EXPECT_TRUE(control<QTimer>(*web, "Timer5")->isActive());
        EXPECT_EQ(control<QTimer>(*web, "Timer5")->interval(), 10);
        EXPECT_TRUE(control<QToolButton>(*web, "Button2")->toolTip().contains(u"wieder geleert"_s));

        web->pollPaste(); // button up: nothing
        EXPECT_EQ(input.pastes, 0);
        input.buttonDown = true;
        QTRY_COMPARE(input.pastes, 1);
        EXPECT_FALSE(control<QTimer>(*web, "Timer5")->isActive());
        QTRY_COMPARE(desktop.clipboard, QString());
        web->reject();
    });
}

TEST_F(WebLoginWindowTest, WithoutSyntheticInputTheValueWaitsInTheClipboard) {
    input.isAvailable = false;
    start();
    openWebLogin([this](WebLoginWindow* web) {
        QTest::mouseClick(control<QToolButton>(*web, "Button3"), Qt::LeftButton);
        EXPECT_EQ(desktop.clipboard, u"Pa ss"_s);
        EXPECT_FALSE(control<QTimer>(*web, "Timer5")->isActive());
        EXPECT_TRUE(control<QLabel>(*web, "LabelHint")->text().contains(u"Zwischenablage"_s));
        EXPECT_TRUE(control<QToolButton>(*web, "Button3")->toolTip().contains(u"Strg+V"_s));
        web->reject();
    });
}

TEST_F(WebLoginWindowTest, NewSiteIsAppendedOnceAndFoundAgain) {
    start();
    field(ContractField::Web)->setText(u"neu.de"_s);
    openWebLogin([](WebLoginWindow* web) {
        EXPECT_EQ(control<QLineEdit>(*web, "EditUser")->text(), QString());
        control<QLineEdit>(*web, "EditUser")->setText(u"ich"_s);
        QTest::mouseClick(control<QPushButton>(*web, "ButtonSave"), Qt::LeftButton);
        control<PasswordEdit>(*web, "EditPass")->setText(u"pw"_s);
        QTest::mouseClick(control<QPushButton>(*web, "ButtonSave"), Qt::LeftButton);
        web->reject();
    });
    EXPECT_EQ(DecodeString(kKey, readWholeFile(dataDir() + u"weblog.dat"_s)),
              QByteArray("www.stadtwerke.de;kunde42;Pa ss\r\nbank.de;b;c\r\nneu.de;ich;pw"));
    openWebLogin([](WebLoginWindow* web) {
        EXPECT_EQ(control<QLineEdit>(*web, "EditUser")->text(), u"ich"_s);
        EXPECT_EQ(control<PasswordEdit>(*web, "EditPass")->text(), u"pw"_s);
        web->reject();
    });
}

// The real clipboard: a copied login carries the clipboard managers' secret mark and is gone
// once the window is closed by Esc or the close box, and when the program quits.
class RealClipboard : public WebLoginWindowTest,
                      public ::testing::WithParamInterface<const char*> {};

TEST_P(RealClipboard, CopiedSecretIsMarkedAndGoesWithTheWindow) {
    QtDesktop realDesktop;
    const Seams seams{dialogs, realDesktop, clock, help, input};
    WebLoginWindow web(seams, kKey);
    web.setClipboardClearDelays(600000, 600000); // only closing may empty it here
    QTimer::singleShot(0, &web, [&] {
        QTest::mouseClick(control<QToolButton>(web, "Button3"), Qt::LeftButton);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        EXPECT_EQ(data->text(), u"Pa ss"_s);
        EXPECT_EQ(data->data(u"x-kde-passwordManagerHint"_s), QByteArray("secret"));
        const QString how = QString::fromLatin1(GetParam());
        if (how == u"Esc"_s)
            QTest::keyClick(&web, Qt::Key_Escape);
        else if (how == u"CloseBox"_s)
            web.close();
        else {
            // What QCoreApplication::exec emits before it returns.
            QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
            web.reject();
        }
    });
    web.showModal(u"www.stadtwerke.de"_s, dataDir());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Ways, RealClipboard, ::testing::Values("Esc", "CloseBox", "Quit"));

// Something the user copied afterwards is left alone.
TEST_F(WebLoginWindowTest, ClosingLeavesWhatTheUserCopiedLater) {
    start();
    openWebLogin([this](WebLoginWindow* web) {
        QTest::mouseClick(control<QToolButton>(*web, "Button3"), Qt::LeftButton);
        EXPECT_TRUE(desktop.clipboardSecret);
        desktop.clipboard = u"eigener Text"_s;
        web->reject();
    });
    EXPECT_EQ(desktop.clipboard, u"eigener Text"_s);
}

TEST_F(WebLoginWindowTest, AddressThatIsNoWebSiteIsNotOpened) {
    start();
    field(ContractField::Web)->setText(u"file:///usr/bin/xterm"_s);
    openWebLogin([](WebLoginWindow* web) {
        QTest::mouseClick(control<QToolButton>(*web, "Button1"), Qt::LeftButton);
        web->reject();
    });
    EXPECT_TRUE(desktop.opened.isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.contains(u"https://"_s));
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Warning);
}

} // namespace
