/*
 * Shows the cost overview in a window of three parts: the table by type, the bar chart, and the
 * contracts whose cost cannot be read. showFor and refresh compute a new CostOverview and keep it
 * in m_overview; fill() then passes it to the models and the chart, and printing reads from the
 * same state. Activating an unreadable contract emits its position in the contract file, leaving
 * it to the receiver to show it.
 */
#include "costs/CostWindow.h"

#include "costs/CostChart.h"
#include "lists/ListPrinter.h"
#include "lists/ListView.h"
#include "widgets/WindowKey.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
const QString kTitle = u"Kostenübersicht"_s;

} // namespace

// The views get pointers to m_types and m_unreadable, which are members and are filled later by
// fill(). The window is empty until the first showFor or refresh.
CostWindow::CostWindow(Seams seams, QWidget* parent)
    : QWidget(parent, Qt::Window), m_seams(seams),
      m_types({{u"Vertragsart"_s, 220, ListTableModel::CompareKind::Text},
               {u"Anzahl"_s, 70, ListTableModel::CompareKind::Integer, kRight},
               {u"pro Jahr €"_s, 120, ListTableModel::CompareKind::Text, kRight},
               {u"pro Monat €"_s, 120, ListTableModel::CompareKind::Text, kRight},
               {u"Anteil"_s, 80, ListTableModel::CompareKind::Text, kRight}}),
      m_unreadable({{u"Unternehmen"_s, 300, ListTableModel::CompareKind::Text},
                    {u"Kosten/Jahr, wie gespeichert"_s, 310, ListTableModel::CompareKind::Text}}) {
    setObjectName(u"CostWindow"_s);
    setWindowTitle(kTitle);

    TableTypes = ListView::fixedOrderView(this, u"TableTypes"_s, &m_types);
    ChartCosts = new CostChart(this);
    auto* chartArea = new QScrollArea(this);
    chartArea->setWidget(ChartCosts);
    chartArea->setWidgetResizable(true);
    ListUnreadable = ListView::fixedOrderView(this, u"ListUnreadable"_s, &m_unreadable);
    ListUnreadable->setToolTip(u"Doppelklick zeigt den Vertrag im Hauptfenster"_s);
    // Enter on a row does what a double click does.
    connect(ListUnreadable, &QTreeView::activated, this, [this](const QModelIndex& index) {
        // The row number is used as an index into m_overview.unreadable. That works because fill()
        // adds the rows in the same order, and the model must not be sorted or filtered on its
        // own.
        if (index.isValid() && index.row() < m_overview.unreadable.size())
            emit contractPicked(m_overview.unreadable[index.row()].index);
    });

    auto* unreadablePart = new QWidget(this);
    auto* unreadableLayout = new QVBoxLayout(unreadablePart);
    unreadableLayout->setContentsMargins(0, 0, 0, 0);
    unreadableLayout->addWidget(
        new QLabel(u"Verträge ohne lesbaren Betrag (Doppelklick zeigt den Vertrag):"_s, this));
    unreadableLayout->addWidget(ListUnreadable);

    auto* parts = new QSplitter(Qt::Vertical, this);
    parts->addWidget(TableTypes);
    parts->addWidget(chartArea);
    parts->addWidget(unreadablePart);
    // Extra height is shared 2 : 3 : 1, so the chart gains most when the window grows.
    parts->setStretchFactor(0, 2);
    parts->setStretchFactor(1, 3);
    parts->setStretchFactor(2, 1);
    parts->setSizes({200, 260, 120});

    auto* buttons = new QDialogButtonBox(this);
    // ActionRole neither accepts nor rejects, so printing leaves the window open.
    ButtonPrint = buttons->addButton(u"Drucken"_s, QDialogButtonBox::ActionRole);
    ButtonPrint->setObjectName(u"ButtonPrint"_s);
    ButtonPdf = buttons->addButton(u"Als PDF speichern"_s, QDialogButtonBox::ActionRole);
    ButtonPdf->setObjectName(u"ButtonPdf"_s);
    ButtonClose = buttons->addButton(u"Schließen"_s, QDialogButtonBox::RejectRole);
    ButtonClose->setObjectName(u"ButtonClose"_s);
    connect(ButtonPrint, &QPushButton::clicked, this, [this] { print(false); });
    connect(ButtonPdf, &QPushButton::clicked, this, [this] { print(true); });
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parts, 1);
    layout->addWidget(buttons);
    resize(760, 620);
    addWindowKey(this, QKeySequence(Qt::Key_F1), [this] { m_seams.help.ShowHelpTopic(80, this); });
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { close(); });
}

// The folder is stored first because print() builds the PDF's path from it. raise() and
// activateWindow() bring forward a window that is already open behind others.
void CostWindow::showFor(const LineStore& lines, const QString& dataDir) {
    m_dataDir = dataDir;
    refresh(lines);
    show();
    raise();
    activateWindow();
}

void CostWindow::refresh(const LineStore& lines) {
    // No history is given, so each line of the file counts as a running contract at its stored
    // cost, and there are no savings or price changes.
    m_overview = CostOverview::of(lines);
    fill();
}

// Table and bars come from one pass over the types, so bar n belongs to row n.
void CostWindow::fill() {
    QVector<QStringList> rows;
    rows.reserve(m_overview.types.size() + 1);
    QList<CostChart::Bar> bars;
    bars.reserve(m_overview.types.size());
    for (const CostOverview::Type& type : std::as_const(m_overview.types)) {
        rows.append(CostOverview::cells(type.name, type.count, type.perYear, m_overview.total));
        bars.append({type.name, type.perYear});
    }
    // The sum goes only into the table. As a bar it would be the largest value and squeeze the
    // others.
    rows.append(m_overview.totalCells());
    m_types.setRows(std::move(rows));
    ChartCosts->setBars(std::move(bars));

    QVector<QStringList> unreadable;
    unreadable.reserve(m_overview.unreadable.size());
    for (const CostOverview::Unreadable& contract : std::as_const(m_overview.unreadable))
        unreadable.append({contract.company, contract.text});
    m_unreadable.setRows(std::move(unreadable));
}

// The type table, then the contracts without a readable cost, their stored text standing in the
// column of the yearly amount. List printing leaves the first column blank, as the program's
// lists have an empty one there: the table gets one.
PrintableList CostWindow::printable() const {
    const PrintableList table = ListView::printable(TableTypes, m_types);
    PrintableList list;
    list.captions = QStringList{QString()} + table.captions;
    list.widths = QVector<int>{5} + table.widths;
    // Captions, widths and each row get the extra first column alike; a row added without it would
    // stand one column too far left.
    const auto addRow = [&list](QStringList cells) {
        cells.prepend(QString());
        list.rows.append(std::move(cells));
    };
    for (const QStringList& row : table.rows)
        addRow(row);
    if (m_overview.unreadable.isEmpty())
        return list;
    // One empty string per table column, so the separating row, the heading and the contract rows
    // are as wide as the table's own rows.
    const QStringList blank(table.captions.size());
    addRow(blank);
    QStringList heading = blank;
    heading[0] = u"Ohne lesbaren Betrag:"_s;
    addRow(heading);
    for (const CostOverview::Unreadable& contract : m_overview.unreadable) {
        QStringList row = blank;
        // Positions count before addRow puts the blank cell in front: 0 is the type's column, 2
        // the yearly amount, printed as columns 1 and 3.
        row[0] = contract.company;
        row[2] = contract.text;
        addRow(row);
    }
    return list;
}

void CostWindow::print(bool pdf) {
    ListPrintSettings settings;
    settings.header = ListPrintSettings::Header::TitleSeite;
    settings.title = kTitle;
    settings.jobName = kTitle;
    // The name is appended as it is, so m_dataDir has to end with a separator.
    settings.pdfFile = m_dataDir + u"kostenuebersicht.pdf"_s;
    PrintListView(this, printable(), pdf, settings, m_seams);
}
