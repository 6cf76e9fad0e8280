#include "csv/ui/CsvImportWindow.h"

#include "common/TextHelpers.h"
#include "lists/ui/ListView.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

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

// The last column: what the import changed (new rows) or why a row is left out (the others).
QVector<QStringList> rowsOf(const QList<CsvExchange::Plan::Row>& rows, bool changes) {
    QVector<QStringList> cells;
    cells.reserve(rows.size());
    for (const CsvExchange::Plan::Row& row : rows)
        cells.append({QString::number(row.line), row.company, row.contractNo, row.type,
                      changes ? row.changes : row.reason});
    return cells;
}

// Columns as wide as their content, where the window has room; cut cells show whole as tooltips.
void fitColumns(QTreeView* view) {
    constexpr int kWidestColumn = 600;
    QHeaderView* header = view->header();
    for (int c = 0; c < header->count(); ++c) {
        view->resizeColumnToContents(c);
        header->resizeSection(c, std::min(kWidestColumn, header->sectionSize(c)));
    }
}

// The main window stores a contract only with an e-mail address: the rows that lack one.
QString withoutEmailText(const QList<int>& rows) {
    QStringList named;
    for (qsizetype i = 0; i < rows.size() && i < CsvExchange::Plan::kListedRows; ++i)
        named.append(GermanCount(rows[i]));
    if (rows.size() > named.size())
        named.append(u"…"_s);
    return rows.size() == 1
               ? u"Ohne E-Mail: Zeile %1 – vor dem Speichern im Hauptfenster nachzutragen."_s.arg(
                     named.join(u", "_s))
               : u"Ohne E-Mail (%1): Zeilen %2 – vor dem Speichern im Hauptfenster "
                 "nachzutragen."_s.arg(GermanCount(rows.size()), named.join(u", "_s));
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

    CheckAnyway = new QCheckBox(this);
    CheckAnyway->setObjectName(u"CheckAnyway"_s);
    connect(CheckAnyway, &QCheckBox::toggled, this, &CsvImportWindow::updateImportButton);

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
    layout->addWidget(CheckAnyway);
    layout->addWidget(buttons);
    ScreenFit::apply(this, QSize(860, 520));
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::Tables, this); });
}

std::optional<CsvImportWindow::Choice> CsvImportWindow::confirm(const QString& file,
                                                                const CsvExchange::Plan& plan) {
    showPlan(file, plan);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Choice{CheckAnyway->isEnabled() && CheckAnyway->isChecked()};
}

void CsvImportWindow::updateImportButton() {
    ButtonImport->setEnabled(m_addedCount > 0 || (CheckAnyway->isChecked() && m_anywayCount > 0));
}

void CsvImportWindow::showPlan(const QString& file, const CsvExchange::Plan& plan) {
    m_added.setRows(rowsOf(plan.added, true));
    m_duplicates.setRows(rowsOf(plan.duplicates, false));
    m_problems.setRows(rowsOf(plan.problems, false));
    for (QTreeView* view : {ListAdded, ListDuplicates, ListProblems})
        fitColumns(view);
    Tabs->setTabText(0, u"Neu (%1)"_s.arg(GermanCount(plan.added.size())));
    Tabs->setTabText(1, u"Schon vorhanden (%1)"_s.arg(GermanCount(plan.duplicates.size())));
    Tabs->setTabText(2, u"Nicht lesbar (%1)"_s.arg(GermanCount(plan.problems.size())));
    Tabs->setCurrentIndex(0);

    const QString name = QFileInfo(file).fileName();
    QString summary = plan.added.size() == 1
                          ? u"Aus \"%1\" kommt 1 neuer Vertrag hinzu."_s.arg(name)
                          : u"Aus \"%1\" kommen %2 neue Verträge hinzu."_s.arg(
                                name, GermanCount(plan.added.size()));
    if (plan.duplicates.size() == 1)
        summary += u" 1 Zeile ist schon vorhanden und wird übersprungen."_s;
    else if (!plan.duplicates.isEmpty())
        summary += u" %1 Zeilen sind schon vorhanden und werden übersprungen."_s.arg(
            GermanCount(plan.duplicates.size()));
    if (plan.problems.size() == 1)
        summary += u" 1 Zeile lässt sich nicht importieren."_s;
    else if (!plan.problems.isEmpty())
        summary +=
            u" %1 Zeilen lassen sich nicht importieren."_s.arg(GermanCount(plan.problems.size()));
    if (!plan.unknownColumns.isEmpty())
        summary +=
            u"\nUnbekannte Spalten, nicht importiert: %1"_s.arg(plan.unknownColumns.join(u", "_s));
    qsizetype changed = 0;
    for (const CsvExchange::Plan::Row& row : plan.added)
        changed += row.changes.isEmpty() ? 0 : 1;
    if (changed > 0)
        summary += changed == 1
                       ? u"\nIn 1 Zeile wurden Werte angepasst (Spalte „Geändert“)."_s
                       : u"\nIn %1 Zeilen wurden Werte angepasst (Spalte „Geändert“)."_s.arg(
                             GermanCount(changed));
    if (const QList<int> lacking = plan.rowsWithoutEmail(); !lacking.isEmpty())
        summary += u"\n"_s + withoutEmailText(lacking);
    LabelSummary->setText(summary);
    m_addedCount = plan.added.size();
    m_anywayCount = plan.linesAnyway().size();
    CheckAnyway->setText(
        u"%1 Zeilen mit nicht lesbaren Werten trotzdem importieren (die Felder bleiben leer, "
        "der Text kommt in die Zusatzinfo)"_s.arg(GermanCount(m_anywayCount)));
    CheckAnyway->setChecked(false);
    CheckAnyway->setEnabled(m_anywayCount > 0);
    CheckAnyway->setVisible(m_anywayCount > 0);
    updateImportButton();
    ButtonImport->setDefault(!plan.added.isEmpty());
}
