#include "lists/ContractListWindow.h"
#include "common/AppPaths.h"
#include "widgets/WindowKey.h"

#include "lists/ListView.h"
#include "lists/PrintLayout.h"
#include "widgets/BarButton.h"
#include "widgets/GradientBar.h"
#include "widgets/SearchPrompt.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QHeaderView>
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
// "Hinweis": shown for the reminders' due list only.
constexpr int kNotesColumn = 5;

} // namespace

ContractListWindow::ContractListWindow(Seams seams, SearchPrompt* searchPrompt, QWidget* parent)
    : QWidget(parent, Qt::Window), m_seams(seams), m_searchPrompt(searchPrompt),
      m_model({{QString(), 5, ListTableModel::CompareKind::Text},
               {u"SatzNr"_s, 60, ListTableModel::CompareKind::Integer},
               {u"Vertrag"_s, 220, ListTableModel::CompareKind::Text},
               {u"Kündigungstermin"_s, 120, ListTableModel::CompareKind::Date},
               {u"Unternehmen"_s, 300, ListTableModel::CompareKind::Text},
               {u"Hinweis"_s, 200, ListTableModel::CompareKind::Text}}) {
    setObjectName(u"TFormAppListe"_s);
    setWindowTitle(u"Vertragsliste"_s);
    setAutoFillBackground(true);
    QPalette cream = palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    setPalette(cream);

    ToolBar1 = new GradientBar(Qt::white, QColor(117, 122, 145), this);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setFixedHeight(kToolBarHeight);
    const QStyle* s = style();
    ToolButton1 = barButton(ToolBar1, u"ToolButton1"_s, u"Markierten Datensatz übernehmen"_s,
                            themedIcon("go-jump", QStyle::SP_DialogApplyButton, s),
                            QSize(kButtonSize, kButtonSize));
    ToolButton2 = barButton(ToolBar1, u"ToolButton2"_s, u"Liste drucken"_s,
                            themedIcon("document-print", QStyle::SP_FileDialogDetailedView, s),
                            QSize(kButtonSize, kButtonSize));
    ToolButton4 = barButton(ToolBar1, u"ToolButton4"_s, u"Liste durchsuchen"_s,
                            themedIcon("edit-find", QStyle::SP_FileDialogContentsView, s),
                            QSize(kButtonSize, kButtonSize));
    ButtonSave = barButton(ToolBar1, u"ButtonSave"_s, QString(),
                           themedIcon("document-save-as", QStyle::SP_DialogSaveButton, s),
                           QSize(kButtonSize, kButtonSize));
    ButtonClose = barButton(ToolBar1, u"ButtonClose"_s, u"Schliessen"_s,
                            themedIcon("window-close", QStyle::SP_DialogCloseButton, s),
                            QSize(kButtonSize, kButtonSize));

    MyList = new QTreeView(this);
    MyList->setObjectName(u"MyList"_s);
    ListView::setUp(MyList, &m_model);

    StatusBar1 =
        new StatusPanels({{100, Qt::AlignLeft, kRowsLabel}, {400, Qt::AlignLeft, u"0"_s}}, this);
    StatusBar1->setObjectName(u"StatusBar1"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(MyList, 1);
    layout->addWidget(StatusBar1);
    resize(kWindowSize);

    connect(ToolButton1, &QToolButton::clicked, this, &ContractListWindow::pick);
    connect(MyList, &QTreeView::doubleClicked, this, &ContractListWindow::pick);
    connect(ToolButton2, &QToolButton::clicked, this, &ContractListWindow::printList);
    connect(ToolButton4, &QToolButton::clicked, this, &ContractListWindow::searchList);
    connect(ButtonSave, &QToolButton::clicked, this, &ContractListWindow::savePdf);
    connect(ButtonClose, &QToolButton::clicked, this, &QWidget::close);
    connect(MyList->header(), &QHeaderView::sectionClicked, this,
            &ContractListWindow::columnClicked);

    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::ContractList, this); });
}

void ContractListWindow::showRows(QVector<QStringList> rows, const QString& dataDir,
                                  bool withNotes) {
    MyList->setColumnHidden(kNotesColumn, !withNotes);
    m_model.setRows(std::move(rows));
    m_sorted = false;
    ListView::clearSortArrow(MyList);
    m_dataDir = dataDir;
    showRowCount();
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void ContractListWindow::clearRows() {
    m_model.setRows({});
    showRowCount();
}

void ContractListWindow::refillRows(QVector<QStringList> rows) {
    m_model.setRows(std::move(rows));
    if (m_sorted)
        ListView::sortBy(MyList, &m_model, m_sortColumn, m_sort.reverse(), m_seams.clock.today());
    showRowCount();
}

void ContractListWindow::showEvent(QShowEvent* event) {
    m_sort.reset();
    resize(kWindowSize);
    showRowCount();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    QWidget::showEvent(event);
}

void ContractListWindow::resizeEvent(QResizeEvent* event) {
    const int indent = PrintLayout::round(width() / 2.0 - 70);
    int x = indent;
    for (QToolButton* button : {ToolButton1, ToolButton2, ToolButton4, ButtonSave, ButtonClose}) {
        button->move(x, 0);
        x += kButtonSize;
    }
    QWidget::resizeEvent(event);
}

void ContractListWindow::pick() {
    const QModelIndexList selected = MyList->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        emit recordPicked(m_model.rows()[selected.first().row()].value(1).toInt());
    close();
}

void ContractListWindow::columnClicked(int column) {
    const bool reverse = m_sort.click(column);
    m_sortColumn = column;
    m_sorted = true;
    ListView::sortBy(MyList, &m_model, column, reverse, m_seams.clock.today());
}

void ContractListWindow::searchList() {
    m_searchText = m_searchPrompt ? m_searchPrompt->ask() : QString();
    if (m_searchText.isEmpty())
        return;
    const int row = m_model.findRow(m_searchText, 2, 4);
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
    return ListView::printable(MyList, m_model);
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
    StatusBar1->setText(0, QString());
    StatusBar1->setText(1, u"Druckvorgang mit %1 gestartet."_s.arg(printer));
    StatusBar1->repaint();
    QTimer::singleShot(m_printPauseMs, this, [this] {
        StatusBar1->setText(0, u"Datensätze:"_s);
        StatusBar1->setText(1, QString::number(m_model.rowCount()));
    });
}

void ContractListWindow::showRowCount() {
    StatusBar1->setText(1, QString::number(m_model.rowCount()));
}
