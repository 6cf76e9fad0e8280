#include "info/HelpWindow.h"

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
    resize(640, 560);
}

QString HelpWindow::pageOfTopic(int topic) {
    switch (topic) {
    case 6:
        return u"qrc:/help/anmeldung.html"_s;
    case 20:
        return u"qrc:/help/sicherung.html"_s;
    case 60:
        return u"qrc:/help/vertragsliste.html"_s;
    case 70:
        return u"qrc:/help/erinnerungen.html"_s;
    case 80:
        return u"qrc:/help/kosten.html"_s;
    case 90:
        return u"qrc:/help/tabellen.html"_s;
    case 100:
        return u"qrc:/help/kuendigung.html"_s;
    case 110:
        return u"qrc:/help/vertragsakte.html"_s;
    case 120:
        return u"qrc:/help/rechtslage.html"_s;
    default:
        return u"qrc:/help/hauptfenster.html"_s;
    }
}

QString HelpWindow::currentPage() const {
    return m_browser->source().toString();
}

void HelpWindow::ShowHelpTopic(int topic, QWidget*) {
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
