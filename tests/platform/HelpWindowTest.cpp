#include "info/HelpWindow.h"
#include "info/HelpOnDemand.h"

#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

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
    ::testing::Values(
        TopicCase{HelpTopic::MainWindow, "hauptfenster.html", "Kündigungstermin"},
        TopicCase{HelpTopic::Login, "anmeldung.html", "Anmeldung"},
        TopicCase{HelpTopic::Backup, "sicherung.html", "Datensicherung"},
        TopicCase{HelpTopic::ContractList, "vertragsliste.html", "Vertragsliste"},
        TopicCase{HelpTopic::Reminders, "erinnerungen.html", "Thunderbird"},
        TopicCase{HelpTopic::Costs, "kosten.html", "ohne lesbaren Betrag"},
        TopicCase{HelpTopic::Tables, "tabellen.html", "Schon vorhanden"},
        TopicCase{HelpTopic::Letter, "kuendigung.html", "zum Quartalsende"},
        TopicCase{HelpTopic::Dossier, "vertragsakte.html", "Verlauf ohne Vertrag"},
        TopicCase{HelpTopic(99), "hauptfenster.html", "Kalvenor"},
        // The windows without a page of their own open at their section.
        TopicCase{HelpTopic::Documents, "hauptfenster.html#dokumente", "Dokumente"},
        TopicCase{HelpTopic::Settings, "inhalt.html#einstellungen", "Einstellungen"},
        TopicCase{HelpTopic::WebLogins, "inhalt.html#weblogin", "Web-Logins"},
        TopicCase{HelpTopic::About, "inhalt.html#info", "Info"},
        TopicCase{HelpTopic::Sender, "kuendigung.html#absender", "Absender"},
        TopicCase{HelpTopic::EndedContracts, "vertragsakte.html#beendet",
                  "Gekündigte und beendete Verträge"},
        TopicCase{HelpTopic::CourseEvent, "vertragsakte.html#verfolgen",
                  "Wenn das bestätigte Ende abweicht"},
        TopicCase{HelpTopic::PriceLetter, "rechtslage.html#preisaenderung",
                  "Sonderkündigungsrecht"},
        TopicCase{HelpTopic::BackupHistory, "sicherung.html#historie", "Historie"},
        TopicCase{HelpTopic::Restore, "sicherung.html#wiederherstellen", "Wiederherstellen"},
        TopicCase{HelpTopic::NoticePeriod, "kuendigung.html#fristen",
                  "Kündigungsfristen in Monaten oder Wochen"},
        TopicCase{HelpTopic::Term, "hauptfenster.html#verlaengern", "Vertrag verlängern"},
        TopicCase{HelpTopic::Statement, "kontoauszug.html", "§ 675x Abs. 2 und 4 BGB"}));

// Every section a window opens the help at is a heading of its page.
TEST(HelpWindow, EverySectionOfAWindowIsAHeadingOfItsPage) {
    HelpWindow help; // loads the pages
    for (int value = 0; value <= 300; ++value) {
        const QUrl page(HelpWindow::pageOfTopic(HelpTopic(value)));
        if (!page.hasFragment())
            continue;
        QFile file(u":"_s + page.path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toString().toStdString();
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QRegularExpression(
            u"<h2 id=\"%1\">"_s.arg(QRegularExpression::escape(page.fragment())))))
            << page.toString().toStdString();
    }
}

// What the help says about the form of a cancellation and a confirmation with another end.
TEST(HelpWindow, SaysWhenAnEmailIsEnoughAndWhatToDoWhenTheConfirmedEndDiffers) {
    HelpWindow help;
    help.ShowHelpTopic(HelpTopic::Letter, nullptr);
    const QString letter = help.findChild<QTextBrowser*>()->toPlainText().simplified();
    for (const QString& part :
         {u"seit dem 01.10.2016"_s, u"Textform"_s, u"§309 Nr. 13 BGB"_s,
          u"Eine Kündigung per E-Mail ist dann wirksam"_s, u"Wohnraum (§568 Abs. 1 BGB)"_s,
          u"Arbeitsvertrags (§623 BGB)"_s, u"unterschreiben Sie es von Hand"_s})
        EXPECT_TRUE(letter.contains(part)) << part.toStdString();
    help.ShowHelpTopic(HelpTopic::CourseEvent, nullptr);
    const QString dossier = help.findChild<QTextBrowser*>()->toPlainText().simplified();
    for (const QString& part :
         {u"Wenn das bestätigte Ende abweicht"_s, u"widersprechen Sie dem Anbieter in Textform"_s})
        EXPECT_TRUE(dossier.contains(part)) << part.toStdString();
}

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
                            u"vertragsakte.html"_s, u"rechtslage.html"_s,   u"kontoauszug.html"_s};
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
