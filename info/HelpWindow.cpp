#include "info/HelpWindow.h"

#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QApplication>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The pages live in a static library, whose resources are only linked in when asked for.
static void loadHelpPages() {
    Q_INIT_RESOURCE(help);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser) {
    loadHelpPages();
    setWindowTitle(u"Kalvenor – Hilfe"_s);
    setObjectName(u"HelpWindow"_s);
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    ScreenFit::apply(this, QSize(640, 560));
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { close(); });
}

QString HelpWindow::pageOfTopic(HelpTopic topic) {
    switch (topic) {
    case HelpTopic::Login:
        return u"qrc:/help/anmeldung.html"_s;
    case HelpTopic::Backup:
        return u"qrc:/help/sicherung.html"_s;
    case HelpTopic::ContractList:
        return u"qrc:/help/vertragsliste.html"_s;
    case HelpTopic::Reminders:
        return u"qrc:/help/erinnerungen.html"_s;
    case HelpTopic::Costs:
        return u"qrc:/help/kosten.html"_s;
    case HelpTopic::Tables:
        return u"qrc:/help/tabellen.html"_s;
    case HelpTopic::Letter:
        return u"qrc:/help/kuendigung.html"_s;
    case HelpTopic::Dossier:
        return u"qrc:/help/vertragsakte.html"_s;
    case HelpTopic::Law:
        return u"qrc:/help/rechtslage.html"_s;
    case HelpTopic::Documents:
        return u"qrc:/help/hauptfenster.html#dokumente"_s;
    case HelpTopic::Settings:
        return u"qrc:/help/inhalt.html#einstellungen"_s;
    case HelpTopic::WebLogins:
        return u"qrc:/help/inhalt.html#weblogin"_s;
    case HelpTopic::About:
        return u"qrc:/help/inhalt.html#info"_s;
    case HelpTopic::Sender:
        return u"qrc:/help/kuendigung.html#absender"_s;
    case HelpTopic::EndedContracts:
        return u"qrc:/help/vertragsakte.html#beendet"_s;
    case HelpTopic::CourseEvent:
        return u"qrc:/help/vertragsakte.html#verfolgen"_s;
    case HelpTopic::PriceLetter:
        return u"qrc:/help/rechtslage.html#preisaenderung"_s;
    case HelpTopic::BackupHistory:
        return u"qrc:/help/sicherung.html#historie"_s;
    case HelpTopic::Restore:
        return u"qrc:/help/sicherung.html#wiederherstellen"_s;
    case HelpTopic::NoticePeriod:
        return u"qrc:/help/kuendigung.html#fristen"_s;
    case HelpTopic::Term:
        return u"qrc:/help/hauptfenster.html#verlaengern"_s;
    case HelpTopic::Statement:
        return u"qrc:/help/kontoauszug.html"_s;
    case HelpTopic::MainWindow:
        break;
    }
    return u"qrc:/help/hauptfenster.html"_s;
}

QString HelpWindow::currentPage() const {
    return m_browser->source().toString();
}

void HelpWindow::ShowHelpTopic(HelpTopic topic, QWidget*) {
    // A modal window would block a free-standing help window: let the help belong to it then.
    QWidget* modal = QApplication::activeModalWidget();
    if (parentWidget() != modal) {
        const bool wasVisible = isVisible();
        setParent(modal, Qt::Window);
        if (wasVisible)
            show();
    }
    m_browser->setSource(QUrl(pageOfTopic(topic)));
    show();
    raise();
    activateWindow();
}
