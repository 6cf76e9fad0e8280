#include "info/HelpWindow.h"
#include "info/HelpOnDemand.h"

#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TopicCase {
    HelpTopic topic;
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

INSTANTIATE_TEST_SUITE_P(
    Rows, HelpTopics,
    ::testing::Values(TopicCase{HelpTopic::MainWindow, "hauptfenster.html", "Kündigungstermin"},
                      TopicCase{HelpTopic::Login, "anmeldung.html", "Anmeldung"},
                      TopicCase{HelpTopic::Backup, "sicherung.html", "Datensicherung"},
                      TopicCase{HelpTopic::ContractList, "vertragsliste.html", "Vertragsliste"},
                      TopicCase{HelpTopic::Reminders, "erinnerungen.html", "Thunderbird"},
                      TopicCase{HelpTopic::Costs, "kosten.html", "ohne lesbaren Betrag"},
                      TopicCase{HelpTopic::Tables, "tabellen.html", "Schon vorhanden"},
                      TopicCase{HelpTopic::Letter, "kuendigung.html", "zum Quartalsende"},
                      TopicCase{HelpTopic::Dossier, "vertragsakte.html", "Verlauf ohne Vertrag"},
                      TopicCase{HelpTopic(99), "hauptfenster.html", "Kalvenor"}));

// A modal window blocks every window but its own children, so the help must become one of them.
TEST(HelpWindow, BelongsToTheModalWindowThatAsked) {
    HelpWindow help;
    QDialog modal;
    QWidget* owner = nullptr;
    bool shown = false;
    QTimer::singleShot(0, &modal, [&] {
        help.ShowHelpTopic(HelpTopic::Login, &modal);
        owner = help.parentWidget();
        shown = help.isVisible() && help.isWindow();
        modal.reject();
    });
    modal.exec();
    EXPECT_EQ(owner, &modal);
    EXPECT_TRUE(shown);
    help.setParent(nullptr);
}

// Every page is reachable and every link between pages leads somewhere.
TEST(HelpWindow, LinksBetweenPagesResolve) {
    HelpWindow help; // loads the pages
    const QStringList pages{u"inhalt.html"_s,       u"hauptfenster.html"_s, u"vertragsliste.html"_s,
                            u"sicherung.html"_s,    u"anmeldung.html"_s,    u"erinnerungen.html"_s,
                            u"kosten.html"_s,       u"tabellen.html"_s,     u"kuendigung.html"_s,
                            u"vertragsakte.html"_s, u"rechtslage.html"_s};
    const QRegularExpression link(u"href=\"([a-z]+\\.html)(#[a-z]+)?\""_s);
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        QFile file(u":/help/"_s + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(u"href=\"inhalt.html\""_s)) << page.toStdString();
        for (const QRegularExpressionMatch& m : link.globalMatch(html)) {
            EXPECT_TRUE(pages.contains(m.captured(1)))
                << page.toStdString() << " -> " << m.captured(1).toStdString();
            if (m.hasCaptured(2)) {
                QFile target(u":/help/"_s + m.captured(1));
                target.open(QIODevice::ReadOnly);
                EXPECT_TRUE(QString::fromUtf8(target.readAll())
                                .contains(u"id=\""_s + m.captured(2).mid(1) + u'"'))
                    << m.captured(0).toStdString();
            }
        }
    }
}

} // namespace

namespace {

// The help window is built when help is first asked for; a modal window that took it over and
// went takes it along, and the next request builds it anew.
TEST(HelpOnDemand, BuildsTheWindowOnFirstUseAndAgainAfterItWent) {
    HelpOnDemand help;
    EXPECT_EQ(help.window(), nullptr);
    help.ShowHelpTopic(HelpTopic::Backup, nullptr);
    ASSERT_NE(help.window(), nullptr);
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_EQ(help.window()->currentPage(), HelpWindow::pageOfTopic(HelpTopic::Backup));
    delete help.window();
    EXPECT_EQ(help.window(), nullptr);
    help.ShowHelpTopic(HelpTopic::MainWindow, nullptr);
    EXPECT_NE(help.window(), nullptr);
}

} // namespace
