/*
 * Shows what the contracts cost: the table by type, the chart, the contracts without a readable
 * cost, and the savings with the recent price changes. Data takes one path: refresh() computes
 * m_overview from the lines, the history and today's date, fill() spreads it over models, chart
 * and label, and sizeParts() then divides the height. Shown for a ContractBook, the window also
 * follows its changes while visible. Printing takes the table, the unreadable contracts and the
 * chart, but not the savings or price changes.
 */
#include "costs/ui/CostWindow.h"

#include "book/ContractBook.h"
#include "costs/ui/CostChart.h"
#include "lists/ui/ListPrinter.h"
#include "lists/ui/ListView.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
const QString kTitle = u"Kostenübersicht"_s;

} // namespace

// The views get pointers to the member models, which stay empty until fill() runs. Column order
// matters beyond the display: printable() puts text under the yearly amount by its position.
CostWindow::CostWindow(Seams seams, QWidget* parent)
    : QWidget(parent, Qt::Window), m_seams(seams),
      m_types({{u"Vertragsart"_s, 220, ListTableModel::CompareKind::Text},
               {u"Anzahl"_s, 70, ListTableModel::CompareKind::Integer, kRight},
               {u"pro Jahr €"_s, 120, ListTableModel::CompareKind::Text, kRight},
               {u"pro Monat €"_s, 120, ListTableModel::CompareKind::Text, kRight},
               {u"Anteil"_s, 80, ListTableModel::CompareKind::Text, kRight}}),
      m_unreadable({{u"Unternehmen"_s, 300, ListTableModel::CompareKind::Text},
                    {u"Kosten/Jahr, wie gespeichert"_s, 310, ListTableModel::CompareKind::Text}}),
      m_priceChanges({{u"Vertrag"_s, 220, ListTableModel::CompareKind::Text},
                      {u"Datum"_s, 90, ListTableModel::CompareKind::Text},
                      {u"Bisher → neu"_s, 260, ListTableModel::CompareKind::Text},
                      {u"Differenz pro Jahr"_s, 130, ListTableModel::CompareKind::Text, kRight}}) {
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
        // The contract's position in the file travels with the row as its record, set in fill(),
        // so the row number itself has no meaning here. A row without a record is ignored.
        if (const QVariant record = index.data(ListRole::Record); record.isValid())
            emit contractPicked(record.toInt());
    });

    auto* unreadablePart = new QWidget(this);
    auto* unreadableLayout = new QVBoxLayout(unreadablePart);
    unreadableLayout->setContentsMargins(0, 0, 0, 0);
    unreadableLayout->addWidget(
        new QLabel(u"Verträge ohne lesbaren Betrag (Doppelklick zeigt den Vertrag):"_s, this));
    unreadableLayout->addWidget(ListUnreadable);

    auto* historyPart = new QWidget(this);
    auto* historyLayout = new QVBoxLayout(historyPart);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    LabelSaved = new QLabel(this);
    LabelSaved->setObjectName(u"LabelSaved"_s);
    // Fixes the format, so that the label does not guess from its content whether it is rich text.
    LabelSaved->setTextFormat(Qt::PlainText);
    QFont bold = LabelSaved->font();
    bold.setBold(true);
    LabelSaved->setFont(bold);
    historyLayout->addWidget(LabelSaved);
    historyLayout->addWidget(new QLabel(u"Preisänderungen der letzten 12 Monate:"_s, this));
    ListPriceChanges = ListView::fixedOrderView(this, u"ListPriceChanges"_s, &m_priceChanges);
    historyLayout->addWidget(ListPriceChanges);

    // The order in which the parts are added is the order of the sizes in sizeParts().
    m_parts = new QSplitter(Qt::Vertical, this);
    m_parts->addWidget(TableTypes);
    m_parts->addWidget(chartArea);
    m_parts->addWidget(unreadablePart);
    m_parts->addWidget(historyPart);
    m_parts->setStretchFactor(0, 2);
    m_parts->setStretchFactor(1, 3);
    m_parts->setStretchFactor(2, 1);
    m_parts->setStretchFactor(3, 1);
    // Starting values only; sizeParts() divides the height anew after each fill and after each
    // show.
    m_parts->setSizes({200, 260, 120, 120});

    auto* buttons = new QDialogButtonBox(this);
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
    layout->addWidget(m_parts, 1);
    layout->addWidget(buttons);
    ScreenFit::apply(this, QSize(760, 720));
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::Costs, this); });
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { close(); });
}

void CostWindow::showFor(const LineStore& lines, const QString& dataDir) {
    m_dataDir = dataDir;
    refresh(lines);
    show();
    raise();
    activateWindow();
}

void CostWindow::showFor(const ContractBook& book, const QString& dataDir) {
    // Drops the connection of an earlier call. Otherwise each call would add another one, and a
    // single change would refresh the window several times or from a book no longer shown.
    disconnect(m_follows);
    // The lambda refers to `book` without owning it; the connection ends when the book or the
    // window is destroyed. A hidden window skips the work, as showFor reads the lines afresh
    // before showing.
    m_follows = connect(&book, &ContractBook::changed, this, [this, &book] {
        if (isVisible())
            refresh(book.lines());
    });
    showFor(book.lines(), dataDir);
}

void CostWindow::refresh(const LineStore& lines) {
    // m_history may be unset. Empty facts then make each contract count at its stored cost, with
    // no savings and no price changes.
    m_overview = CostOverview::of(lines, m_history ? m_history() : ContractLaw::FactsByKey(),
                                  m_seams.clock.today());
    fill();
}

void CostWindow::fill() {
    const QList<QStringList> table = m_overview.tableRows();
    QList<CostChart::Bar> bars;
    bars.reserve(m_overview.types.size());
    // The bars come from the types and not from `table`, whose last row is the sum and would dwarf
    // the others as a bar.
    for (const CostOverview::Type& type : std::as_const(m_overview.types))
        bars.append({type.name, type.perYear});
    m_types.setRows(QVector<QStringList>(table.cbegin(), table.cend()));
    ChartCosts->setBars(std::move(bars));

    QVector<QStringList> unreadable;
    QVector<int> records;
    unreadable.reserve(m_overview.unreadable.size());
    records.reserve(m_overview.unreadable.size());
    for (const CostOverview::Unreadable& contract : std::as_const(m_overview.unreadable)) {
        unreadable.append({contract.company, contract.text});
        // Kept parallel to the rows: entry n is the file position of the contract in row n.
        records.append(contract.index);
    }
    m_unreadable.setRows(std::move(unreadable), std::move(records));
    const QString saved = m_overview.savedText();
    LabelSaved->setText(saved.isEmpty() ? u"Durch Kündigungen gespart: noch nichts in den letzten "
                                          "12 Monaten"_s
                                        : saved);
    const QList<QStringList> changes = m_overview.priceChangeRows();
    m_priceChanges.setRows(QVector<QStringList>(changes.cbegin(), changes.cend()));
    // Comes last because the table's share depends on its number of rows and on their height.
    sizeParts();
}

void CostWindow::showEvent(QShowEvent* event) {
    // The zero timer lets the event loop finish showing and laying out first; measured right here,
    // the splitter could still have its old sizes.
    QWidget::showEvent(event);
    // Laid out at its real size only now.
    QTimer::singleShot(0, this, &CostWindow::sizeParts);
}

void CostWindow::sizeParts() {
    const QList<int> sizes = m_parts->sizes();
    // The height is only redistributed: the new sizes add up to this sum. Before the first layout
    // it can be 0, and there is nothing to divide.
    const int all = std::accumulate(sizes.cbegin(), sizes.cend(), 0);
    if (all <= 0)
        return;
    // The font gives a lower bound in case the view's own hint for the first row is smaller or not
    // available.
    const int rowHeight = std::max(TableTypes->fontMetrics().height() + 4,
                                   static_cast<QAbstractItemView*>(TableTypes)->sizeHintForRow(0));
    // Header, frame above and below, and each row including the sum, so that the table needs no
    // scroll bar if the limit below allows it.
    const int needed = TableTypes->header()->sizeHint().height() + 2 * TableTypes->frameWidth() +
                       int(m_types.rows().size()) * rowHeight + 2;
    // Many types may take half the height at most; beyond that the table scrolls. With 700 in all
    // and 260 needed, the table gets 260 and 440 remain.
    const int table = std::min(needed, all / 2);
    // The unreadable contracts and the savings with the price changes get a quarter of the rest
    // each at most; the chart takes what remains.
    const int unreadablePart = std::min(sizes.value(2), (all - table) / 4);
    const int historyPart = std::max(sizes.value(3), (all - table) / 4);
    // The chart's size is what is left after the other three.
    m_parts->setSizes(
        {table, all - table - unreadablePart - historyPart, unreadablePart, historyPart});
}

// The type table, then the contracts without a readable cost, their stored text standing in the
// column of the yearly amount. List printing leaves the first column blank, as the program's
// lists have an empty one there: the table gets one.
PrintableList CostWindow::printable() const {
    const PrintableList table = ListView::printable(TableTypes, m_types);
    PrintableList list;
    list.captions = QStringList{QString()} + table.captions;
    list.widths = QVector<int>{5} + table.widths;
    // The added blank column needs an alignment too, so that captions, widths, alignments and
    // cells stay in step.
    list.alignments = {Qt::AlignLeft};
    for (const ListTableModel::Column& column : m_types.columns())
        list.alignments.append(column.alignment);
    const auto addRow = [&list](QStringList cells) {
        cells.prepend(QString());
        list.rows.append(std::move(cells));
    };
    for (const QStringList& row : table.rows)
        addRow(row);
    if (m_overview.unreadable.isEmpty())
        return list;
    // One empty string per table column, so that the added rows have the table's width.
    const QStringList blank(table.captions.size());
    addRow(blank);
    QStringList heading = blank;
    heading[0] = u"Ohne lesbaren Betrag:"_s;
    addRow(heading);
    for (const CostOverview::Unreadable& contract : m_overview.unreadable) {
        QStringList row = blank;
        // Counted without the blank cell that addRow puts in front: 0 is the type's column, 2 the
        // yearly amount.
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
    // A plain joining of strings, so m_dataDir must end with a separator, and showFor must have
    // set it.
    settings.pdfFile = m_dataDir + u"kostenuebersicht.pdf"_s;
    // The chart goes under the table, as in the window.
    const QList<CostChart::Bar> bars = ChartCosts->bars();
    // Has to use the same row height as drawBelow, or the reserved space and the drawing differ. A
    // width of 2000 gives rows of 50 with a gap of 16, so three bars take 16 + 3 * 66 = 214. Both
    // lambdas refer to the local `bars` and may run only until print() returns.
    settings.belowHeight = [&bars](int width) {
        return CostChart::heightFor(bars.size(), std::max(1, width / 40));
    };
    settings.drawBelow = [&bars](QPainter& painter, const QRect& area) {
        const int line = std::max(1, area.width() / 40);
        // Set before paintBars, which measures labels and amounts with the painter's font.
        painter.setFont(QFont(painter.font().family(), 9));
        // Black instead of the palette's text colour, which could be light in a dark theme and
        // hard to read on paper.
        CostChart::paintBars(painter, area, bars, line, 0, int(bars.size()) - 1, Qt::black);
    };
    PrintListView(this, printable(), pdf, settings, m_seams);
}
