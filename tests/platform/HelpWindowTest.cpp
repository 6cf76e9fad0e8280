#include "info/HelpWindow.h"

#include <QDialog>
#include <QFile>
#include <QTextBrowser>
#include <QTimer>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TopicCase {
    int topic;
    const char* page;
    const char* heading;
};

class HelpTopics : public ::testing::TestWithParam<TopicCase> {};

TEST_P(HelpTopics, OpenTheirPageWithRealText) {
    HelpWindow help;
    help.ShowHelpTopic(GetParam().topic, nullptr);
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.currentPage(), u"qrc:/help/"_s + QString::fromLatin1(GetParam().page));
    const QString text = help.findChild<QTextBrowser*>()->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().heading)))
        << text.left(200).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, HelpTopics,
                         ::testing::Values(TopicCase{0, "hauptfenster.html", "Kündigungstermin"},
                                           TopicCase{6, "anmeldung.html", "Anmeldung"},
                                           TopicCase{20, "sicherung.html", "Datensicherung"},
                                           TopicCase{60, "vertragsliste.html", "Vertragsliste"},
                                           TopicCase{99, "hauptfenster.html", "Kalvenor"}));

// A modal window blocks every window but its own children, so the help must become one of them.
TEST(HelpWindow, BelongsToTheModalWindowThatAsked) {
    HelpWindow help;
    QDialog modal;
    QWidget* owner = nullptr;
    bool shown = false;
    QTimer::singleShot(0, &modal, [&] {
        help.ShowHelpTopic(6, &modal);
        owner = help.parentWidget();
        shown = help.isVisible() && help.isWindow();
        modal.reject();
    });
    modal.exec();
    EXPECT_EQ(owner, &modal);
    EXPECT_TRUE(shown);
    help.setParent(nullptr);
}

} // namespace
