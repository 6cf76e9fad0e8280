#include "app/PictureStrip.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "widgets/ClickableLabel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class Tools : public MainWindowFixture {
  protected:
    void putProgram(const QString& name) const {
        const QString path = m_folder.path(name);
        writeWholeFile(path, "#!/bin/sh\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    QAction* preset(const char* name) const {
        return window().findChild<QAction*>(QString::fromLatin1(name));
    }
    MainWindow& window() const { return const_cast<Tools*>(this)->MainWindowFixture::window(); }
};

TEST_F(Tools, MailToTheShownProviderOpensAMailtoAddress) {
    writeContractFile("Stadtwerke;;info@stadtwerke.de;;;Strom und Gas\r\n");
    QDir().mkpath(dataDir());
    writeWholeFile(settingsFile(), "Host\r\n");
    start();
    click("ButtonMail");
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0].toEncoded(),
              QByteArray("mailto:info@stadtwerke.de?subject=Strom%20und%20Gas"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Tools, MailGoesToThunderbirdWhenItIsInstalled) {
    const QString thunderbird = binFolder() + u"/thunderbird"_s;
    writeWholeFile(thunderbird, "#!/bin/sh\n");
    QFile::setPermissions(thunderbird, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    writeContractFile("Stadtwerke;;info@stadtwerke.de;;;Stromversorger\r\n");
    start();
    click("ButtonMail");
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].program, thunderbird);
    EXPECT_EQ(desktop.started[0].arguments,
              QStringList({u"-compose"_s, u"to=info@stadtwerke.de,subject=Stromversorger"_s}));
}

TEST_F(Tools, FailedMailReportsIt) {
    writeContractFile("A;;a@b.de\r\n");
    start();
    desktop.succeed = false;
    click("ButtonMail");
    EXPECT_EQ(dialogs.texts(), QStringList{u"Errot open mail"_s});
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Error);
}

TEST_F(Tools, PresetFillsTheContractTypeWithoutMarkingTheRecordChanged) {
    writeContractFile("A;;a@b.de\r\nB;;b@x.de\r\n");
    start();
    const QStringList names{u"MenuItemGas"_s,   u"MenuItemStrom"_s, u"MenuItemHaft"_s,
                            u"MenuItemHaus"_s,  u"MenuItemKfz"_s,   u"MenuItemRecht"_s,
                            u"MenuItemUnfall"_s};
    QStringList texts;
    for (const QString& name : names)
        texts.append(window().findChild<QAction*>(name)->text());
    EXPECT_EQ(texts,
              QStringList({u"Gasversorger"_s, u"Stromversorger"_s, u"Haftpflichtversicherung"_s,
                           u"Hausratversicherung"_s, u"Kfzversicherung"_s,
                           u"Rechtsschutzversicherung"_s, u"Unfallversicherung"_s}));

    preset("MenuItemKfz")->trigger();
    EXPECT_EQ(fieldText(ContractField::ContractType), u"Kfzversicherung"_s);
    EXPECT_FALSE(window().data().isModified());
    click("ButtonNext");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Tools, RenamedCaptionIsStoredWithTheRecord) {
    writeContractFile("A;;a@b.de\r\nB;;b@x.de\r\n");
    start();
    dialogs.textAnswers = {u" Tarif"_s};
    QTest::mouseClick(control<ClickableLabel>(window(), "LabelZusatz"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].caption, u"Neue Beschriftung eingeben"_s);
    EXPECT_EQ(dialogs.shown[0].text, u"Zusatzinfo"_s);
    EXPECT_EQ(control<ClickableLabel>(window(), "LabelZusatz")->text(), u" Tarif"_s);
    EXPECT_TRUE(window().data().isModified());

    click("ButtonSave");
    EXPECT_TRUE(contractBytes().startsWith("A;;a@b.de;;;;;;;;;;;;;;; Tarif\r\n"));
    click("ButtonNext");
    EXPECT_EQ(control<ClickableLabel>(window(), "LabelZusatz")->text(), u"Zusatzinfo"_s);
    click("ButtonFirst");
    EXPECT_EQ(control<ClickableLabel>(window(), "LabelZusatz")->text(), u"Tarif"_s);
}

TEST_F(Tools, CancelledOrBlankRenameChangesNothing) {
    writeContractFile("A;;a@b.de\r\n");
    start();
    dialogs.textAnswers = {std::nullopt, u"   "_s};
    QTest::mouseClick(control<ClickableLabel>(window(), "LabelZusatz"), Qt::LeftButton);
    QTest::mouseClick(control<ClickableLabel>(window(), "LabelZusatz"), Qt::LeftButton);
    EXPECT_EQ(control<ClickableLabel>(window(), "LabelZusatz")->text(), u"Zusatzinfo"_s);
    EXPECT_FALSE(window().data().isModified());
}

TEST_F(Tools, CalculatorAndEnergyCostProgramStartFromTheProgramFolder) {
    start();
    window().startEnergyCosts(); // missing: silently nothing
    window().startCalculator();
    EXPECT_EQ(dialogs.texts(),
              QStringList{u"Rechner nicht gefunden! Installieren Sie die Anwendung neu."_s});
    EXPECT_EQ(dialogs.shown[0].caption, u"Kalvenor"_s);
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(desktop.started.isEmpty());

    putProgram(u"zimrex"_s);
    putProgram(u"velmist"_s);
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::keyClick(field(ContractField::Company), Qt::Key_F2);
    control<QAction>(window(), "MenuEnergiekosten")->trigger();
    ASSERT_EQ(desktop.started.size(), 2);
    EXPECT_EQ(desktop.started[0].program, m_folder.path(u"zimrex"_s));
    EXPECT_EQ(desktop.started[0].arguments, QStringList());
    EXPECT_EQ(desktop.started[1].program, m_folder.path(u"velmist"_s));
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(Tools, PicturesTakeTurnsAndOpenTheirLinks) {
    start();
    PictureStrip* strip = window().pictureStrip();
    EXPECT_EQ(strip->timer()->interval(), 20000);
    EXPECT_TRUE(strip->timer()->isActive());
    EXPECT_EQ(strip->geometry(), QRect(0, 29, 120, 535));
    EXPECT_TRUE(strip->picture(0)->isVisible());
    // Decoded when first painted, not before.
    EXPECT_TRUE(strip->picture(1)->pixmap().isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    strip->picture(0)->repaint();
    EXPECT_FALSE(strip->picture(0)->pixmap().isNull());

    QList<int> shown;
    for (int tick = 0; tick < 3; ++tick) {
        strip->advance();
        for (int i = 0; i < 3; ++i) {
            if (strip->picture(i)->isVisible())
                shown.append(i + 1);
        }
    }
    EXPECT_EQ(shown, QList<int>({2, 3, 1}));

    const QStringList links = defaultPictureLinks();
    for (int i = 0; i < 3; ++i) {
        while (strip->current() != i)
            strip->advance();
        QTest::mouseClick(strip->picture(i), Qt::LeftButton);
        EXPECT_EQ(strip->picture(i)->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(desktop.opened, QList<QUrl>({QUrl(links[0]), QUrl(links[1]), QUrl(links[2])}));
    EXPECT_TRUE(links[0].startsWith(u"https://"_s));
}

} // namespace
