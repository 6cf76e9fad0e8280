#include "csv/ui/CsvImportWindow.h"

#include "common/TextHelpers.h"
#include "lists/ui/ListView.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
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
    : QDialog(parent), m_seams(seams), m_added(rowColumns(u"Geändert"_s)),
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

    m_assignments = new QWidget(this);
    m_assignments->setObjectName(u"Assignments"_s);
    new QGridLayout(m_assignments);
    m_assignments->layout()->setContentsMargins(0, 0, 0, 0);
    m_assignments->hide();

    CheckAnyway = new QCheckBox(this);
    CheckAnyway->setObjectName(u"CheckAnyway"_s);
    connect(CheckAnyway, &QCheckBox::toggled, this, [this] {
        updateImportButton();
        showCounts();
    });

    auto* buttons = new QDialogButtonBox(this);
    ButtonImport = buttons->addButton(u"Importieren"_s, QDialogButtonBox::AcceptRole);
    ButtonImport->setObjectName(u"ButtonImport"_s);
    ButtonCancel = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    ButtonCancel->setObjectName(u"ButtonCancel"_s);
    connect(ButtonImport, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelSummary);
    layout->addWidget(m_assignments);
    layout->addWidget(Tabs, 1);
    layout->addWidget(CheckAnyway);
    layout->addWidget(buttons);
    ScreenFit::apply(this, QSize(860, 520));
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::Tables, this); });
}

std::optional<CsvImportWindow::Choice>
CsvImportWindow::showModal(const QString& file, const CsvExchange::Plan& plan, Replan replan) {
    m_replan = std::move(replan);
    CheckAnyway->setChecked(false);
    offerAssignments(plan);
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
    Tabs->setTabText(1, u"Schon vorhanden (%1)"_s.arg(GermanCount(plan.duplicates.size())));
    Tabs->setTabText(2, u"Nicht lesbar (%1)"_s.arg(GermanCount(plan.problems.size())));
    Tabs->setCurrentIndex(0);

    m_file = file;
    m_duplicateCount = plan.duplicates.size();
    m_problemCount = plan.problems.size();
    m_unknownColumns = plan.unknownColumns;
    m_changedCount = 0;
    for (const CsvExchange::Plan::Row& row : plan.added)
        m_changedCount += row.changes.isEmpty() ? 0 : 1;
    m_withoutEmail = plan.rowsWithoutEmail();
    m_addedCount = plan.added.size();
    m_anywayCount = plan.linesAnyway().size();
    CheckAnyway->setText(
        u"%1 Zeilen mit nicht lesbaren Werten trotzdem importieren (die Felder bleiben leer, "
        "der Text kommt in die Zusatzinfo)"_s.arg(GermanCount(m_anywayCount)));
    if (m_anywayCount == 0)
        CheckAnyway->setChecked(false);
    CheckAnyway->setEnabled(m_anywayCount > 0);
    CheckAnyway->setVisible(m_anywayCount > 0);
    updateImportButton();
    showCounts();
    ButtonImport->setDefault(!plan.added.isEmpty());
}

void CsvImportWindow::showCounts() {
    // Rows imported anyway count as new ones and no longer as left out.
    const qsizetype anyway = CheckAnyway->isChecked() ? m_anywayCount : 0;
    const qsizetype added = m_addedCount + anyway;
    const qsizetype problems = m_problemCount - anyway;
    Tabs->setTabText(0, u"Neu (%1)"_s.arg(GermanCount(added)));
    const QString name = QFileInfo(m_file).fileName();
    QString summary =
        added == 1 ? u"Aus \"%1\" kommt 1 neuer Vertrag hinzu."_s.arg(name)
                   : u"Aus \"%1\" kommen %2 neue Verträge hinzu."_s.arg(name, GermanCount(added));
    if (m_duplicateCount == 1)
        summary += u" 1 Zeile ist schon vorhanden und wird übersprungen."_s;
    else if (m_duplicateCount > 1)
        summary += u" %1 Zeilen sind schon vorhanden und werden übersprungen."_s.arg(
            GermanCount(m_duplicateCount));
    if (problems == 1)
        summary += u" 1 Zeile lässt sich nicht importieren."_s;
    else if (problems > 1)
        summary += u" %1 Zeilen lassen sich nicht importieren."_s.arg(GermanCount(problems));
    if (!m_unknownColumns.isEmpty())
        summary +=
            u"\nUnbekannte Spalten, nicht importiert: %1"_s.arg(m_unknownColumns.join(u", "_s));
    if (m_changedCount > 0)
        summary += m_changedCount == 1
                       ? u"\nIn 1 Zeile wurden Werte angepasst (Spalte „Geändert“)."_s
                       : u"\nIn %1 Zeilen wurden Werte angepasst (Spalte „Geändert“)."_s.arg(
                             GermanCount(m_changedCount));
    if (!m_withoutEmail.isEmpty())
        summary += u"\n"_s + withoutEmailText(m_withoutEmail);
    LabelSummary->setText(summary);
}

void CsvImportWindow::offerAssignments(const CsvExchange::Plan& plan) {
    // The choices of an earlier file go.
    qDeleteAll(m_assignments->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_assignmentChoices.clear();
    auto* grid = static_cast<QGridLayout*>(m_assignments->layout());
    if (m_replan) {
        const QStringList targets = CsvExchange::assignableCaptions();
        for (const CsvExchange::Plan::Column& column : plan.assignable) {
            auto* choice = new QComboBox(m_assignments);
            choice->setObjectName(u"ComboColumn%1"_s.arg(column.at));
            choice->addItem(u"nicht importieren"_s);
            choice->addItems(targets);
            auto* label = new QLabel(u"Spalte „%1“ übernehmen als:"_s.arg(
                                         SingleLineCell(column.name).replace(u'&', u"&&"_s)),
                                     m_assignments);
            label->setTextFormat(Qt::PlainText);
            label->setBuddy(choice);
            const int row = int(m_assignmentChoices.size());
            grid->addWidget(label, row, 0);
            grid->addWidget(choice, row, 1);
            connect(choice, &QComboBox::activated, this, &CsvImportWindow::assignmentChosen);
            m_assignmentChoices.append({column.at, choice});
        }
        grid->setColumnStretch(2, 1);
    }
    m_assignments->setVisible(!m_assignmentChoices.isEmpty());
}

void CsvImportWindow::assignmentChosen() {
    CsvExchange::Assignments assigned;
    for (const auto& [column, choice] : std::as_const(m_assignmentChoices)) {
        if (choice->currentIndex() > 0)
            assigned.insert(column, choice->currentText());
    }
    showPlan(m_file, m_replan(assigned));
}
