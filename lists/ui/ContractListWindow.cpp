#include "lists/ui/ContractListWindow.h"
#include "common/AppPaths.h"
#include "widgets/WindowKey.h"

#include "lists/PrintLayout.h"
#include "lists/ui/ListView.h"
#include "widgets/BarButton.h"
#include "widgets/GradientBar.h"
#include "widgets/ScreenFit.h"
#include "widgets/SearchPrompt.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QHeaderView>
#include <QHideEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kWindowSize(730, 500);
constexpr int kToolBarHeight = 33;
constexpr int kButtonSize = 32;
const QString kRowsLabel = u"  Datensätze: "_s;
// "Vertrag" and "Unternehmen" in the due list, which has a sixth column.
constexpr int kDueTypeWidth = 120;
constexpr int kDueCompanyWidth = 170;

} // namespace

ContractListWindow::ContractListWindow(Seams seams, SearchPrompt* searchPrompt,
                                       const ContractBook& book, QWidget* parent)
    : QWidget(parent, Qt::Window), m_seams(seams), m_searchPrompt(searchPrompt) {
    m_model.followBook(book);
    m_shown.setSource(&m_model);
    connect(&m_shown, &QAbstractItemModel::modelReset, this, &ContractListWindow::showRowCount);
    connect(&m_shown, &QAbstractItemModel::rowsInserted, this, &ContractListWindow::showRowCount);
    connect(&m_shown, &QAbstractItemModel::rowsRemoved, this, &ContractListWindow::showRowCount);
    setObjectName(u"TFormAppListe"_s);
    setWindowTitle(u"Vertragsliste"_s);
    setAutoFillBackground(true);
    QPalette cream = palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    setPalette(cream);

    m_toolBar = new GradientBar(Qt::white, QColor(117, 122, 145), this);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setFixedHeight(kToolBarHeight);
    const QStyle* s = style();
    m_pickButton = barButton(m_toolBar, u"ToolButton1"_s, u"Markierten Datensatz übernehmen"_s,
                             themedIcon("go-jump", QStyle::SP_DialogApplyButton, s),
                             QSize(kButtonSize, kButtonSize));
    m_printButton = barButton(m_toolBar, u"ToolButton2"_s, u"Liste drucken"_s,
                              themedIcon("document-print", QStyle::SP_FileDialogDetailedView, s),
                              QSize(kButtonSize, kButtonSize));
    m_searchButton = barButton(m_toolBar, u"ToolButton4"_s, u"Liste durchsuchen"_s,
                               themedIcon("edit-find", QStyle::SP_FileDialogContentsView, s),
                               QSize(kButtonSize, kButtonSize));
    ButtonSave = barButton(m_toolBar, u"ButtonSave"_s, QString(),
                           themedIcon("document-save-as", QStyle::SP_DialogSaveButton, s),
                           QSize(kButtonSize, kButtonSize));
    ButtonClose = barButton(m_toolBar, u"ButtonClose"_s, u"Schliessen"_s,
                            themedIcon("window-close", QStyle::SP_DialogCloseButton, s),
                            QSize(kButtonSize, kButtonSize));

    MyList = new QTreeView(this);
    MyList->setObjectName(u"MyList"_s);
    ListView::setUp(MyList, &m_shown, columns());
    ListView::wrapColumn(MyList, ContractTableModel::Note);

    m_statusBar =
        new StatusPanels({{100, Qt::AlignLeft, kRowsLabel}, {400, Qt::AlignLeft, u"0"_s}}, this);
    m_statusBar->setObjectName(u"StatusBar1"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(MyList, 1);
    layout->addWidget(m_statusBar);
    // Each time it opens, at its size (or the screen's, where smaller).
    ScreenFit::apply(this, kWindowSize, ScreenFit::Sizing::Resizable,
                     ScreenFit::OnShow::SpecifiedSize);

    connect(m_pickButton, &QToolButton::clicked, this, &ContractListWindow::pick);
    connect(MyList, &QTreeView::doubleClicked, this, &ContractListWindow::pick);
    connect(m_printButton, &QToolButton::clicked, this, &ContractListWindow::printList);
    connect(m_searchButton, &QToolButton::clicked, this, &ContractListWindow::searchList);
    connect(ButtonSave, &QToolButton::clicked, this, &ContractListWindow::savePdf);
    connect(ButtonClose, &QToolButton::clicked, this, &QWidget::close);
    connect(MyList->header(), &QHeaderView::sectionClicked, this,
            &ContractListWindow::columnClicked);

    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::ContractList, this); });
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { close(); });
}

int ContractListWindow::fill(ContractTableModel::RowSource source, Showing showing,
                             const QString& dataDir) {
    // Emptied first, so that the filter and the order are set on no rows.
    m_model.clear();
    arrangeColumns(showing);
    // Unsorted: the rows in the order the source gives them.
    m_shown.sort(-1);
    ListView::clearSortArrow(MyList);
    m_model.show(std::move(source));
    m_dataDir = dataDir;
    showRowCount();
    return m_shown.rowCount();
}

void ContractListWindow::arrangeColumns(Showing showing) {
    const bool due = showing == Showing::Reminders;
    MyList->setColumnHidden(ContractTableModel::Note, !due);
    // The due list makes room for why each row is there: the long columns give way, and the
    // note takes the rest of the width, wrapped onto more lines where it needs them.
    MyList->setWordWrap(due);
    MyList->setUniformRowHeights(!due);
    QHeaderView* header = MyList->header();
    header->setStretchLastSection(due);
    const QVector<ListColumn>& all = columns();
    header->resizeSection(ContractTableModel::Type,
                          due ? kDueTypeWidth : all[ContractTableModel::Type].width);
    header->resizeSection(ContractTableModel::Company,
                          due ? kDueCompanyWidth : all[ContractTableModel::Company].width);
}

void ContractListWindow::present() {
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void ContractListWindow::clearRows() {
    m_model.clear();
    showRowCount();
}

void ContractListWindow::refresh() {
    m_model.refresh();
}

void ContractListWindow::showEvent(QShowEvent* event) {
    m_model.setFollowing(true);
    m_sort.reset();
    showRowCount();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    QWidget::showEvent(event);
}

void ContractListWindow::hideEvent(QHideEvent* event) {
    // A closed list does not follow the book; it is filled anew when shown. A minimised one
    // (hidden by the window system) still does.
    if (!event->spontaneous())
        m_model.setFollowing(false);
    QWidget::hideEvent(event);
}

void ContractListWindow::resizeEvent(QResizeEvent* event) {
    const int indent = PrintLayout::round(width() / 2.0 - 70);
    int x = indent;
    for (QToolButton* button :
         {m_pickButton, m_printButton, m_searchButton, ButtonSave, ButtonClose}) {
        button->move(x, 0);
        x += kButtonSize;
    }
    QWidget::resizeEvent(event);
}

void ContractListWindow::pick() {
    const QModelIndexList selected = MyList->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        emit recordPicked(m_shown.recordAt(selected.first().row()) + 1);
    close();
}

void ContractListWindow::columnClicked(int column) {
    const bool reverse = m_sort.click(column);
    m_shown.sort(column, reverse ? Qt::DescendingOrder : Qt::AscendingOrder);
    ListView::showSortArrow(MyList, column, reverse);
}

void ContractListWindow::searchList() {
    m_searchText = m_searchPrompt ? m_searchPrompt->showModal() : QString();
    if (m_searchText.isEmpty())
        return;
    const int row = m_shown.findRow(m_searchText);
    if (row < 0) {
        m_seams.dialogs.message(this, u"Kalvenor"_s, u"Suchbegriff nicht gefunden."_s,
                                MessageIcon::Information);
        m_searchText.clear();
        return;
    }
    ListView::showHit(MyList, row);
}

void ContractListWindow::printList() {
    print(m_seams.dialogs.askYesNo(this, u"Kalvenor"_s, u"Als PDF speichern?"_s));
}

void ContractListWindow::savePdf() {
    print(true);
}

PrintableList ContractListWindow::printable() const {
    PrintableList list = ListView::printable(MyList, columns());
    // The due list's "Hinweis" stands whole on paper too.
    list.wrapLastColumn = !MyList->isColumnHidden(ContractTableModel::Note);
    return list;
}

ListPrintSettings ContractListWindow::printSettings() const {
    ListPrintSettings settings;
    settings.jobName = u"Listview Print"_s;
    settings.pdfFile = AppPaths::inDataDir(m_dataDir).dueListPdf();
    return settings;
}

void ContractListWindow::print(bool pdf) {
    QString printer;
    const PrintOutcome outcome =
        PrintListView(this, printable(), pdf, printSettings(), m_seams, &printer);
    if (pdf || outcome != PrintOutcome::Printed)
        return;
    m_statusBar->setText(0, QString());
    m_statusBar->setText(1, u"Druckvorgang mit %1 gestartet."_s.arg(printer));
    m_statusBar->repaint();
    QTimer::singleShot(m_printPauseMs, this, [this] {
        m_statusBar->setText(0, u"Datensätze:"_s);
        m_statusBar->setText(1, QString::number(m_shown.rowCount()));
    });
}

void ContractListWindow::showRowCount() {
    m_statusBar->setText(1, QString::number(m_shown.rowCount()));
}
