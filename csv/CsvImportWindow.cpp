#include "csv/CsvImportWindow.h"

#include "common/TextHelpers.h"
#include "lists/ListView.h"
#include "widgets/WindowKey.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Kind = ListTableModel::CompareKind;

namespace {

QVector<ListTableModel::Column> rowColumns(const QString& last) {
    return {{u"Zeile"_s, 60, Kind::Integer},
            {u"Unternehmen"_s, 230, Kind::Text},
            {u"Vertrags-/Kundennummer"_s, 170, Kind::Text},
            {u"Vertragsart"_s, 140, Kind::Text},
            {last, 200, Kind::Text}};
}

QVector<QStringList> rowsOf(const QList<CsvExchange::Plan::Row>& rows) {
    QVector<QStringList> cells;
    cells.reserve(rows.size());
    for (const CsvExchange::Plan::Row& row : rows)
        cells.append(
            {QString::number(row.line), row.company, row.contractNo, row.type, row.reason});
    return cells;
}

} // namespace

CsvImportWindow::CsvImportWindow(Seams seams, QWidget* parent)
    : QDialog(parent), m_seams(seams), m_added(rowColumns(QString())),
      m_duplicates(rowColumns(u"Grund"_s)), m_problems(rowColumns(u"Grund"_s)) {
    setObjectName(u"CsvImportWindow"_s);
    setWindowTitle(u"CSV importieren"_s);

    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(u"LabelSummary"_s);
    LabelSummary->setWordWrap(true);
    LabelSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(u"Tabs"_s);
    ListAdded = ListView::fixedOrderView(Tabs, u"ListAdded"_s, &m_added);
    ListDuplicates = ListView::fixedOrderView(Tabs, u"ListDuplicates"_s, &m_duplicates);
    ListProblems = ListView::fixedOrderView(Tabs, u"ListProblems"_s, &m_problems);
    Tabs->addTab(ListAdded, QString());
    Tabs->addTab(ListDuplicates, QString());
    Tabs->addTab(ListProblems, QString());

    auto* buttons = new QDialogButtonBox(this);
    ButtonImport = buttons->addButton(u"Importieren"_s, QDialogButtonBox::AcceptRole);
    ButtonImport->setObjectName(u"ButtonImport"_s);
    ButtonCancel = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    ButtonCancel->setObjectName(u"ButtonCancel"_s);
    connect(ButtonImport, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelSummary);
    layout->addWidget(Tabs, 1);
    layout->addWidget(buttons);
    resize(860, 520);
    addWindowKey(this, QKeySequence(Qt::Key_F1), [this] { m_seams.help.ShowHelpTopic(90, this); });
}

bool CsvImportWindow::confirm(const QString& file, const CsvExchange::Plan& plan) {
    showPlan(file, plan);
    return exec() == QDialog::Accepted;
}

void CsvImportWindow::showPlan(const QString& file, const CsvExchange::Plan& plan) {
    m_added.setRows(rowsOf(plan.added));
    m_duplicates.setRows(rowsOf(plan.duplicates));
    m_problems.setRows(rowsOf(plan.problems));
    Tabs->setTabText(0, u"Neu (%1)"_s.arg(GermanCount(plan.added.size())));
    Tabs->setTabText(1, u"Schon vorhanden (%1)"_s.arg(GermanCount(plan.duplicates.size())));
    Tabs->setTabText(2, u"Nicht lesbar (%1)"_s.arg(GermanCount(plan.problems.size())));
    Tabs->setCurrentIndex(0);

    const QString name = QFileInfo(file).fileName();
    QString summary =
        plan.added.size() == 1
            ? u"Aus \"%1\" kommt 1 neuer Vertrag hinzu."_s.arg(name)
            : u"Aus \"%1\" kommen %2 neue Verträge hinzu."_s.arg(name, GermanCount(plan.added.size()));
    if (plan.duplicates.size() == 1)
        summary += u" 1 Zeile ist schon vorhanden und wird übersprungen."_s;
    else if (!plan.duplicates.isEmpty())
        summary += u" %1 Zeilen sind schon vorhanden und werden übersprungen."_s.arg(
            GermanCount(plan.duplicates.size()));
    if (plan.problems.size() == 1)
        summary += u" 1 Zeile lässt sich nicht importieren."_s;
    else if (!plan.problems.isEmpty())
        summary += u" %1 Zeilen lassen sich nicht importieren."_s.arg(
            GermanCount(plan.problems.size()));
    if (!plan.unknownColumns.isEmpty())
        summary +=
            u"\nUnbekannte Spalten, nicht importiert: %1"_s.arg(plan.unknownColumns.join(u", "_s));
    LabelSummary->setText(summary);
    ButtonImport->setEnabled(!plan.added.isEmpty());
    ButtonImport->setDefault(!plan.added.isEmpty());
}
