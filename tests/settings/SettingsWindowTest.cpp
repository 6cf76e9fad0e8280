#include "settings/ui/SettingsWindow.h"
#include "settings/SettingsFile.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "widgets/PasswordEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kKey("kRamfolpesu");

class SettingsWindowTest : public MainWindowFixture {
  protected:
    // Opens the window from the menu and acts in it.
    void openSettings(std::function<void(SettingsWindow*)> act) {
        whenModalShown<SettingsWindow>(std::move(act));
        control<QAction>(window(), "MenuEinstellungen")->trigger();
    }
    QStringList storedLines() const { return ReadSettings(settingsFile(), kKey).lines; }
};

TEST_F(SettingsWindowTest, FirstSaveWritesEightLines) {
    start();
    openSettings([this](SettingsWindow* ini) {
        EXPECT_EQ(ini->windowTitle(), u"Einstellungen"_s);
        EXPECT_EQ(control<PasswordEdit>(*ini, "EditPass")->text(), QString());
        EXPECT_FALSE(control<QCheckBox>(*ini, "CheckBox1")->isChecked());
        EXPECT_EQ(control<QLineEdit>(*ini, "EditData")->text(), dataDir());
        EXPECT_TRUE(control<QLineEdit>(*ini, "EditData")->isReadOnly());
        control<PasswordEdit>(*ini, "EditPass")->setText(u"   "_s);
        QTest::mouseClick(control<QPushButton>(*ini, "ButtonSave"), Qt::LeftButton);
    });
    EXPECT_EQ(storedLines(), QStringList({u"Host"_s, u"Pass"_s, u"User"_s, u"False"_s, u"none"_s,
                                          u""_s, u""_s, u""_s}));
    EXPECT_EQ(fileMode(settingsFile()), 0600);
}

TEST_F(SettingsWindowTest, ReadsTheFileAndKeepsWhatItDoesNotShow) {
    QDir().mkpath(dataDir());
    WriteSettings(settingsFile(),
                  {u"/usr/bin/thunderbird"_s, u"x"_s, u"y"_s, u" True "_s, u" 0 "_s, u" fünf "_s,
                   u"sechs"_s, u" /media/sicherung "_s, u"acht"_s},
                  kKey);
    start();
    EXPECT_TRUE(dialogs.shown.isEmpty()); // "0" is no password for the start
    openSettings([](SettingsWindow* ini) {
        EXPECT_TRUE(control<QCheckBox>(*ini, "CheckBox1")->isChecked());
        EXPECT_EQ(control<PasswordEdit>(*ini, "EditPass")->text(), u"0"_s);
        EXPECT_EQ(control<PasswordEdit>(*ini, "EditPass")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(ini->backupFolder(), u"/media/sicherung"_s);
        control<PasswordEdit>(*ini, "EditPass")->setText(u"  neues Passwort "_s);
        control<QCheckBox>(*ini, "CheckBox1")->setChecked(false);
        QTest::mouseClick(control<QPushButton>(*ini, "ButtonSave"), Qt::LeftButton);
    });
    EXPECT_EQ(storedLines(),
              QStringList({u"Host"_s, u"Pass"_s, u"User"_s, u"False"_s, u"neues Passwort"_s,
                           u"fünf"_s, u"sechs"_s, u"/media/sicherung"_s}));
}

TEST_F(SettingsWindowTest, CloseWritesNothingAndShowToggleRevealsThePassword) {
    start();
    openSettings([](SettingsWindow* ini) {
        control<PasswordEdit>(*ini, "EditPass")->setText(u"geheim"_s);
        QTest::mouseClick(control<PasswordEdit>(*ini, "EditPass")->toggleButton(), Qt::LeftButton);
        EXPECT_EQ(control<PasswordEdit>(*ini, "EditPass")->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(control<QPushButton>(*ini, "ButtonClose"), Qt::LeftButton);
    });
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(SettingsWindowTest, FailedSaveKeepsTheWindowOpen) {
    start();
    QDir().mkpath(settingsFile());
    bool stillOpen = false;
    openSettings([&](SettingsWindow* ini) {
        QTest::mouseClick(control<QPushButton>(*ini, "ButtonSave"), Qt::LeftButton);
        stillOpen = ini->isVisible();
        ini->reject();
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(dialogs.shown.size(), 2); // the unreadable file on show, the failed write on save
    EXPECT_EQ(dialogs.shown[1].icon, MessageIcon::Error);
}

} // namespace
