#include "settings/ui/LoginWindow.h"
#include "settings/SettingsFile.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "support/Typing.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class LoginWindowTest : public MainWindowFixture {
  protected:
    LoginWindowTest() {
        QDir().mkpath(dataDir());
        WriteSettings(settingsFile(), {u""_s, u""_s, u""_s, u""_s, u" Geheim "_s}, "kRamfolpesu");
        writeContractFile("Stadtwerke;;s@x.de\r\n");
    }
    // Starts the program with the entries typed one after the other into the login window.
    void startEntering(QStringList entries) {
        whenModalShown<LoginWindow>([entries](LoginWindow* login) {
            EXPECT_EQ(login->windowTitle(), u"Login"_s);
            for (const QString& entry : entries) {
                control<QLineEdit>(*login, "Edit1")->clear();
                typeText(control<QLineEdit>(*login, "Edit1"), entry);
                QTest::keyClick(control<QLineEdit>(*login, "Edit1"), Qt::Key_Return);
                if (!login->isVisible())
                    return;
            }
            if (login->isVisible())
                login->close();
        });
        start();
    }
};

TEST_F(LoginWindowTest, RightPasswordAfterThreeWrongOnesOpensTheProgram) {
    startEntering({u"geheim"_s, u""_s, u"Geheimnis"_s, u"  Geheim  "_s});
    EXPECT_EQ(dialogs.texts(), QStringList({u"Falsches Passwort! Noch 3 Versuche"_s,
                                            u"Falsches Passwort! Noch 2 Versuche"_s,
                                            u"Falsches Passwort! Noch 1 Versuche"_s}));
    EXPECT_EQ(dialogs.shown[0].caption, u"Fehler"_s);
    EXPECT_EQ(startResult, MainWindow::StartResult::Continue);
    EXPECT_EQ(endedWith, -1);
    EXPECT_EQ(fieldText(ContractField::Company), u"Stadtwerke"_s);
}

TEST_F(LoginWindowTest, FourthWrongEntryEndsTheProgram) {
    startEntering({u"1"_s, u"2"_s, u"3"_s, u"4"_s});
    EXPECT_EQ(dialogs.texts().last(),
              u"Drei Fehleingaben. Programm wird in zehn Sekunden beendet!"_s);
    EXPECT_EQ(dialogs.shown.last().caption, u"Informationen"_s);
    EXPECT_EQ(endedWith, 0);
    EXPECT_EQ(startResult, MainWindow::StartResult::EndProgram);
    EXPECT_EQ(fieldText(ContractField::Company), QString()); // nothing was loaded
}

TEST_F(LoginWindowTest, CancelEscAndCloseBoxEndTheProgram) {
    whenModalShown<LoginWindow>([](LoginWindow* login) {
        QTest::mouseClick(control<QPushButton>(*login, "BitBtn2"), Qt::LeftButton);
    });
    start();
    EXPECT_EQ(endedWith, 0);
    EXPECT_EQ(startResult, MainWindow::StartResult::EndProgram);

    endedWith = -1;
    whenModalShown<LoginWindow>([](LoginWindow* login) {
        QTest::keyClick(control<QLineEdit>(*login, "Edit1"), Qt::Key_Escape);
    });
    restart();
    EXPECT_EQ(endedWith, 0);

    endedWith = -1;
    whenModalShown<LoginWindow>([](LoginWindow* login) { login->close(); });
    restart();
    EXPECT_EQ(startResult, MainWindow::StartResult::EndProgram);
}

TEST_F(LoginWindowTest, EntryCanBeShownAndHiddenAndF1AsksForTopicSix) {
    whenModalShown<LoginWindow>([this](LoginWindow* login) {
        EXPECT_EQ(control<QLineEdit>(*login, "Edit1")->echoMode(), QLineEdit::Password);
        QTest::mouseClick(control<QToolButton>(*login, "ButtonShow"), Qt::LeftButton);
        EXPECT_EQ(control<QLineEdit>(*login, "Edit1")->echoMode(), QLineEdit::Normal);
        EXPECT_FALSE(control<QToolButton>(*login, "ButtonShow")->isVisible());
        EXPECT_TRUE(control<QToolButton>(*login, "ButtonMask")->isVisible());
        QTest::mouseClick(control<QToolButton>(*login, "ButtonMask"), Qt::LeftButton);
        EXPECT_EQ(control<QLineEdit>(*login, "Edit1")->echoMode(), QLineEdit::Password);
        QApplication::setActiveWindow(login);
        QTest::keyClick(control<QLineEdit>(*login, "Edit1"), Qt::Key_F1);
        EXPECT_EQ(help.topics, QList<HelpTopic>{HelpTopic::Login});
        typeText(control<QLineEdit>(*login, "Edit1"), u"Geheim"_s);
        QTest::mouseClick(control<QPushButton>(*login, "BitBtn1"), Qt::LeftButton);
    });
    start();
    EXPECT_EQ(startResult, MainWindow::StartResult::Continue);
}

// The real way out: a child process whose login window is cancelled ends with exit code 0.
TEST_F(LoginWindowTest, CancelEndsTheProcessWithCodeZero) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        LoginWindow login(Seams{dialogs, desktop, clock, help, input});
        QTimer::singleShot(0, &login, [&login] { login.cancel(); });
        login.showModal(u"Geheim"_s);
        _exit(99); // not reached when the window ended the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
