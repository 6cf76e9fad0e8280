#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "support/Typing.h"
#include "widgets/SearchPrompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class Search : public MainWindowFixture {
  protected:
    void startWithFive() {
        writeContractFile("Gas AG;;g@x.de\r\nM\xDC"
                          "LLER Strom;;m@x.de\r\nWasser;;w@x.de\r\n"
                          "Haus;;h@x.de\r\nStrom Nord;;s@x.de\r\n");
        start();
        QApplication::setActiveWindow(&window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    // Ctrl+F, the term typed into the real prompt and confirmed with Enter.
    void searchFor(const QString& term) {
        whenModalShown<SearchPrompt>([term](SearchPrompt* prompt) {
            EXPECT_EQ(control<QLineEdit>(*prompt, "EditInput")->text(), QString());
            typeText(control<QLineEdit>(*prompt, "EditInput"), term);
            QTest::keyClick(control<QLineEdit>(*prompt, "EditInput"), Qt::Key_Return);
        });
        QApplication::setActiveWindow(&window());
        QTest::keyClick(field(ContractField::Street), Qt::Key_F, Qt::ControlModifier);
    }
    void searchNext() {
        QApplication::setActiveWindow(&window());
        QTest::keyClick(field(ContractField::Street), Qt::Key_F3);
    }
};

TEST_F(Search, FindsTheFirstMatchAndContinuesWithF3) {
    startWithFive();
    typeInto(ContractField::Street, u"x"_s);
    searchFor(u" strom "_s);
    EXPECT_EQ(fieldText(ContractField::Company), u"MÜLLER Strom"_s);
    EXPECT_EQ(status(1), u"2"_s);
    EXPECT_FALSE(window().data().isModified()); // Ctrl+F counts the record as unchanged
    EXPECT_TRUE(dialogs.shown.isEmpty());

    searchNext();
    EXPECT_EQ(fieldText(ContractField::Company), u"Strom Nord"_s);
    searchNext();
    EXPECT_EQ(dialogs.texts(), QStringList{u"Keine weiteren Einträge gefunden."_s});
    searchNext();
    EXPECT_EQ(dialogs.texts().size(), 2);
    EXPECT_EQ(fieldText(ContractField::Company), u"Strom Nord"_s);
}

TEST_F(Search, OnlyAToZAreFolded) {
    startWithFive();
    searchFor(u"müller"_s);
    EXPECT_EQ(dialogs.texts(), QStringList{u"Suchbegriff nicht gefunden."_s});
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(fieldText(ContractField::Company), u"Gas AG"_s);
    searchFor(u"mÜller"_s);
    EXPECT_EQ(fieldText(ContractField::Company), u"MÜLLER Strom"_s);
}

TEST_F(Search, FindsTheCaptionNoFieldShows) {
    writeContractFile(
        "A;;a@x.de;;;;;;;;;;;;;;;Tarif\r\nB;;b@x.de\r\nC;;c@x.de;;;;;;;;;;;;;;;Zusatzinfo\r\n");
    start();
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    searchFor(u"zusatz"_s);
    EXPECT_EQ(fieldText(ContractField::Company), u"C"_s);
}

TEST_F(Search, CancelledPromptAndMissingSearchSayNothingOrTheNotice) {
    startWithFive();
    searchNext();
    EXPECT_EQ(dialogs.texts(), QStringList{u"Keine weiteren Einträge gefunden."_s});
    whenModalShown<SearchPrompt>([](SearchPrompt* prompt) {
        QTest::keyClicks(control<QLineEdit>(*prompt, "EditInput"), u"strom"_s);
        QTest::mouseClick(control<QPushButton>(*prompt, "ButtonCancel"), Qt::LeftButton);
    });
    control<QAction>(window(), "MenuSuchen")->trigger();
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(fieldText(ContractField::Company), u"Gas AG"_s);
}

TEST_F(Search, NoRecordsNoPrompt) {
    start();
    control<QAction>(window(), "MenuSuchen")->trigger(); // would block on a prompt if one opened
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace
