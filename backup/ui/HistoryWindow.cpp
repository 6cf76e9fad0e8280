#include "backup/ui/HistoryWindow.h"
#include "widgets/WindowKey.h"

#include "common/TextHelpers.h"
#include "widgets/BarButton.h"
#include "widgets/GradientBar.h"
#include "widgets/ScreenFit.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr QSize kButton(32, 30);
}

HistoryWindow::HistoryWindow(Seams seams, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_seams(seams) {
    setObjectName(u"TFormHistory"_s);
    addHelpKey(this, m_seams.help, HelpTopic::BackupHistory);
    setWindowTitle(u"History"_s);

    m_toolBar = new GradientBar(QColor(250, 250, 250), QColor(168, 168, 168), this);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setFixedHeight(kButton.height() + 2);
    const QStyle* s = style();
    ButtonClear = barButton(m_toolBar, u"ButtonClear"_s, u"Historie löschen"_s,
                            themedIcon("edit-clear", QStyle::SP_DialogResetButton, s), kButton);
    ButtonSave = barButton(m_toolBar, u"ButtonSave"_s, u"Historie speichern"_s,
                           themedIcon("document-save", QStyle::SP_DialogSaveButton, s), kButton);
    ButtonFind = barButton(m_toolBar, u"ButtonFind"_s, u"Suchen"_s,
                           themedIcon("edit-find", QStyle::SP_FileDialogContentsView, s), kButton);
    ButtonQuit = barButton(m_toolBar, u"ButtonQuit"_s, u"Schliessen"_s,
                           themedIcon("window-close", QStyle::SP_DialogCloseButton, s), kButton);

    m_logText = new QPlainTextEdit(this);
    m_logText->setObjectName(u"Memo1"_s);
    m_logText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_statusBar = new StatusPanels({{50, Qt::AlignHCenter, QString()}}, this);
    m_statusBar->setObjectName(u"StatusBar1"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_logText, 1);
    layout->addWidget(m_statusBar);
    ScreenFit::apply(this, QSize(634, 361));

    connect(ButtonClear, &QToolButton::clicked, m_logText, &QPlainTextEdit::clear);
    connect(ButtonSave, &QToolButton::clicked, this, &HistoryWindow::save);
    connect(ButtonFind, &QToolButton::clicked, this, &HistoryWindow::find);
    connect(ButtonQuit, &QToolButton::clicked, this, &QDialog::accept);
    addWindowKey(this, QKeySequence(Qt::Key_F3), [this] { findNext(); });
}

void HistoryWindow::showModal(const QString& historyFile, const QString& day) {
    m_historyFile = historyFile;
    m_statusBar->setText(0, day);
    exec();
}

void HistoryWindow::showEvent(QShowEvent* event) {
    m_position = 0;
    m_term.clear();
    const TextFile::ReadResult read = TextFile::read(m_historyFile);
    if (read.exists && read.result) {
        m_encoding = read.lines.encoding();
        m_logText->setPlainText(read.lines.lines().join(u'\n'));
        m_logText->verticalScrollBar()->setValue(m_logText->verticalScrollBar()->maximum());
    }
    QDialog::showEvent(event);
}

void HistoryWindow::hideEvent(QHideEvent* event) {
    m_logText->clear();
    QDialog::hideEvent(event);
}

void HistoryWindow::resizeEvent(QResizeEvent* event) {
    int x = width() / 2 - 80;
    for (QToolButton* button : {ButtonClear, ButtonSave, ButtonFind, ButtonQuit}) {
        button->move(x, 1);
        x += kButton.width();
    }
    QDialog::resizeEvent(event);
}

bool HistoryWindow::save() {
    const QString text = m_logText->toPlainText();
    LineStore lines =
        LineStore::fromLines(text.isEmpty() ? QStringList() : text.split(u'\n'), m_encoding);
    const FileResult written = TextFile::write(m_historyFile, lines);
    if (!written)
        showError(m_seams.dialogs, this, written);
    return written.ok;
}

void HistoryWindow::find() {
    m_term = m_seams.dialogs.askText(this, u"Suchen"_s, u"Suchbegriff eingeben"_s, QString())
                 .value_or(QString());
    if (TrimText(m_term).isEmpty())
        return;
    searchFrom(1);
}

void HistoryWindow::findNext() {
    if (TrimText(m_term).isEmpty())
        return;
    searchFrom(m_position);
}

void HistoryWindow::searchFrom(int position) {
    const QString term = LowerAZ(m_term);
    // The text as the file holds it: CR LF between lines, so positions count a break as two.
    const QString text = LowerAZ(m_logText->toPlainText().replace(u'\n', u"\r\n"_s));
    const qsizetype at = position >= 1 ? text.indexOf(term, position - 1) : -1;
    if (at < 0) {
        m_seams.dialogs.message(this, u"Kalvenor"_s, term + u" nicht gefunden"_s,
                                MessageIcon::Information);
        return;
    }
    // The widget counts a line break as one character.
    const int start = int(at - text.left(at).count(u"\r\n"_s));
    QTextCursor cursor = m_logText->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + int(term.size()), QTextCursor::KeepAnchor);
    m_logText->setTextCursor(cursor);
    m_position = int(at) + 1 + int(term.size());
}
