#include "documents/ui/DocumentsWindow.h"
#include "common/AppPaths.h"
#include "widgets/WindowKey.h"

#include "common/TextHelpers.h"
#include "documents/DocumentIndex.h"
#include "documents/ui/FileInfoWindow.h"
#include "lists/ui/ListView.h"
#include "widgets/BarButton.h"
#include "widgets/GradientBar.h"
#include "widgets/ScreenFit.h"
#include "widgets/SearchPrompt.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Kind = ListTableModel::CompareKind;

namespace {

const QString kCaption = u"Kalvenor"_s;
constexpr QSize kButton(32, 31);
constexpr int kToolIndent = 160;

// The status bar: one empty sliver, then the index file's name in italics on white.
class DocsStatusBar : public QWidget {
  public:
    explicit DocsStatusBar(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
        setFixedHeight(fontMetrics().height() + 6);
    }
    void setText(const QString& text) {
        m_text = text;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect panel(1, 0, 500, height());
        painter.fillRect(panel, Qt::white);
        QFont font(u"Arial"_s, 10);
        font.setItalic(true);
        painter.setFont(font);
        painter.setClipRect(panel);
        const int x = panel.left() + std::max(0, 250 - 3 * int(m_text.size()));
        painter.drawText(QRect(x, panel.top(), panel.right() - x, panel.height()),
                         Qt::AlignLeft | Qt::AlignTop, m_text);
    }

  private:
    QString m_text;
};

} // namespace

DocumentsWindow::DocumentsWindow(Seams seams, SearchPrompt* searchPrompt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_seams(seams),
      m_searchPrompt(searchPrompt), m_model({{QString(), 10, Kind::Text},
                                             {u"Nr."_s, 50, Kind::Text},
                                             {u"Dateiname"_s, 360, Kind::Text},
                                             {u"Dateidatum"_s, 140, Kind::Text}}) {
    setObjectName(u"TFormDocs"_s);
    setWindowTitle(u"Rechnungsdokumente"_s);
    ScreenFit::apply(this, QSize(574, 371), ScreenFit::Sizing::Fixed);
    setFont(QFont(u"Tahoma"_s, 8));

    m_toolBar = new GradientBar(QColor(250, 250, 250), QColor(168, 168, 168), this);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setFixedHeight(29);
    const QStyle* s = style();
    ButtonOpen = barButton(m_toolBar, u"ButtonOpen"_s, u"Dokument hinzuifügen"_s,
                           themedIcon("list-add", QStyle::SP_FileDialogNewFolder, s), kButton);
    ButtonSave = barButton(m_toolBar, u"ButtonSave"_s, u"Speichern"_s,
                           themedIcon("document-save", QStyle::SP_DialogSaveButton, s), kButton);
    ButtonFind = barButton(m_toolBar, u"ButtonFind"_s, u"Suchen"_s,
                           themedIcon("edit-find", QStyle::SP_FileDialogContentsView, s), kButton);
    ToolButtonShow =
        barButton(m_toolBar, u"ToolButtonShow"_s, u"Dokument öffnen"_s,
                  themedIcon("document-open", QStyle::SP_DialogOpenButton, s), kButton);
    ToolButtonDel = barButton(m_toolBar, u"ToolButtonDel"_s, u"Eintrag löschen"_s,
                              themedIcon("edit-delete", QStyle::SP_TrashIcon, s), kButton);
    ButtonPrint =
        barButton(m_toolBar, u"ButtonPrint"_s, u"Dokumentenliste ausdrucken"_s,
                  themedIcon("document-print", QStyle::SP_FileDialogDetailedView, s), kButton);
    ButtonQuit = barButton(m_toolBar, u"ButtonQuit"_s, u"Schliessen"_s,
                           themedIcon("window-close", QStyle::SP_DialogCloseButton, s), kButton);
    int x = kToolIndent;
    for (QToolButton* button : {ButtonOpen, ButtonSave, ButtonFind, ToolButtonShow, ToolButtonDel,
                                ButtonPrint, ButtonQuit}) {
        button->move(x, 0);
        x += kButton.width();
    }

    ListDocs = new QTreeView(this);
    ListDocs->setObjectName(u"ListDocs"_s);
    ListView::setUp(ListDocs, &m_model);

    m_statusBar = new DocsStatusBar(QString(), this);
    m_statusBar->setObjectName(u"StatusBar1"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(ListDocs, 1);
    layout->addWidget(m_statusBar);

    connect(ButtonOpen, &QToolButton::clicked, this, &DocumentsWindow::addDocument);
    connect(ButtonSave, &QToolButton::clicked, this, [this] { saveIndex(false); });
    connect(ButtonFind, &QToolButton::clicked, this, [this] { search(false); });
    connect(ToolButtonShow, &QToolButton::clicked, this, &DocumentsWindow::showDocument);
    connect(ListDocs, &QTreeView::doubleClicked, this, &DocumentsWindow::showDocument);
    connect(ToolButtonDel, &QToolButton::clicked, this, &DocumentsWindow::deleteEntry);
    connect(ButtonPrint, &QToolButton::clicked, this, &DocumentsWindow::printList);
    connect(ButtonQuit, &QToolButton::clicked, this, &QDialog::accept);
    connect(ListDocs->header(), &QHeaderView::sectionClicked, this,
            &DocumentsWindow::columnClicked);

    addWindowKey(this, QKeySequence(Qt::Key_F3), [this] { search(true); });
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::Documents, this); });
}

void DocumentsWindow::showModal(const QString& key, const QString& dataDir) {
    m_key = key;
    m_dataDir = dataDir;
    exec();
}

void DocumentsWindow::showEvent(QShowEvent* event) {
    m_search.reset();
    m_index = LineStore{};
    m_model.setRows({});
    m_indexFileName = DocumentIndex::indexFileName(m_key);
    static_cast<DocsStatusBar*>(m_statusBar)->setText(m_indexFileName);
    if (QFileInfo::exists(indexPath()))
        buildTable();
    if (QWidget* owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void DocumentsWindow::buildTable() {
    m_model.setRows({});
    const TextFile::ReadResult read = TextFile::read(indexPath());
    if (!read.exists)
        return;
    if (!read.result) {
        showError(m_seams.dialogs, this, read.result);
        return;
    }
    m_index = read.lines;
    DocumentIndex::Rows rows = DocumentIndex::tableRows(m_index.lines());
    m_model.setRows(std::move(rows.rows));
    if (rows.missing > 0) {
        // Over the window, once it is on the screen, not before it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_seams.dialogs.message(
                    this, kCaption,
                    u"Einige Dokumente sind nicht mehr vorhanden oder wurden verschoben!"_s,
                    MessageIcon::Warning);
            },
            Qt::QueuedConnection);
    }
}

void DocumentsWindow::addDocument() {
    const QString path =
        m_seams.dialogs.openFileName(this, u"Dokument hinzufügen"_s, QString(), QString());
    if (path.isEmpty())
        return;
    // The index holds one path per line: a name with a line break cannot be kept there.
    if (path.contains(u'\n') || path.contains(u'\r')) {
        m_seams.dialogs.message(
            this, kCaption,
            u"Der Dateiname enthält einen Zeilenumbruch und kann nicht aufgenommen werden."_s,
            MessageIcon::Warning);
        return;
    }
    // Into the index as it lies now: a line another program added meanwhile stays.
    if (const FileResult added = DocumentIndex::addDocument(m_dataDir, m_key, path); !added)
        showError(m_seams.dialogs, this, added);
    buildTable();
}

bool DocumentsWindow::saveIndex(bool silent) {
    const FileResult written = TextFile::write(indexPath(), m_index);
    if (!written) {
        showError(m_seams.dialogs, this, written);
        return false;
    }
    if (!silent)
        m_seams.dialogs.message(this, kCaption, u"Dokumentdaten gespeichert"_s,
                                MessageIcon::Information);
    return true;
}

void DocumentsWindow::search(bool findNext) {
    // The search button goes on with a search that has a hit; F3 always does (after the last
    // hit, from the top again).
    const auto pathAt = [this](int row) { return m_model.rows()[row].value(2); };
    int found = -1;
    if (findNext || m_search.position() >= 0) {
        found = m_search.next(m_model.rowCount(), pathAt);
    } else {
        const QString term = m_searchPrompt ? m_searchPrompt->showModal() : QString();
        if (term.isEmpty()) {
            m_search.reset(); // the prompt was cancelled: there is nothing to report
            return;
        }
        found = m_search.start(term, m_model.rowCount(), pathAt);
    }
    if (found < 0) {
        m_search.rewind();
        m_seams.dialogs.message(this, kCaption, u"Kein (weiterer) Treffer!"_s,
                                MessageIcon::Information);
        return;
    }
    ListView::showHit(ListDocs, found);
}

int DocumentsWindow::selectedLine() const {
    const QModelIndexList selected = ListDocs->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return -1;
    return m_model.rows()[selected.first().row()].value(DocumentIndex::kLineCell).toInt();
}

void DocumentsWindow::showDocument() {
    const int line = selectedLine();
    if (line < 0 || line >= m_index.count())
        return;
    const QString path = m_index.line(line);
    if (!QFileInfo(path).isFile()) {
        m_seams.dialogs.message(this, kCaption,
                                u"Diese Datei ist nicht mehr vorhanden oder wurde verschoben!"_s,
                                MessageIcon::Warning);
        return;
    }
    if (m_info)
        m_info->showModal(path);
}

void DocumentsWindow::deleteEntry() {
    const int line = selectedLine();
    if (line < 0 || line >= m_index.count())
        return;
    if (const FileResult removed =
            DocumentIndex::removeDocument(m_dataDir, m_key, line, m_index.line(line));
        !removed)
        showError(m_seams.dialogs, this, removed);
    buildTable();
}

void DocumentsWindow::columnClicked(int column) {
    ListView::sortBy(ListDocs, &m_model, column, m_sort.click(column), m_seams.clock.today());
    m_model.renumber(1);
}

ListPrintSettings DocumentsWindow::printSettings() const {
    ListPrintSettings settings;
    settings.leftMargin = 0;
    settings.rightMargin = 0.1;
    settings.header = ListPrintSettings::Header::TitleSeite;
    settings.title = u"Vertragsliste"_s;
    settings.pdfFile = AppPaths::inDataDir(m_dataDir).documentListPdf();
    return settings;
}

void DocumentsWindow::printList() {
    const bool pdf = m_seams.dialogs.askYesNo(this, kCaption, u"Als PDF speichern?"_s);
    PrintListView(this, ListView::printable(ListDocs, m_model), pdf, printSettings(), m_seams);
}
