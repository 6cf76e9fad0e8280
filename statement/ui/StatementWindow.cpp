#include "statement/ui/StatementWindow.h"

#include "lists/ui/ListView.h"
#include "model/ContractEvent.h"
#include "model/CostReading.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Kind = ListTableModel::CompareKind;

namespace {

const QString kCaption = u"Kontoauszug einlesen"_s;

QString euros(qint64 cents) {
    return formatAmount(cents) + u" €"_s;
}

QString day(QDate date) {
    return date.toString(kFixedDayFormat);
}

QString signedEuros(const Booking& booking) {
    return (booking.isDebit() ? u"−"_s : u"+"_s) + euros(booking.cents);
}

int selectedRow(QTreeView* view) {
    const QModelIndexList rows =
        view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace

StatementWindow::StatementWindow(Seams seams, QWidget* parent)
    : QDialog(parent), m_seams(seams), m_matched({{u"Tag"_s, 90, Kind::Date},
                                                  {u"Betrag"_s, 100, Kind::Text},
                                                  {u"Zahlungsempfänger"_s, 200, Kind::Text},
                                                  {u"Vertrag"_s, 200, Kind::Text},
                                                  {u"Verwendungszweck"_s, 260, Kind::Text}}),
      m_afterEnd({{u"Vertrag"_s, 200, Kind::Text},
                  {u"Abbuchung"_s, 110, Kind::Text},
                  {u"am"_s, 90, Kind::Date},
                  {u"zurückfordern bis"_s, 120, Kind::Date},
                  {u"Hinweis"_s, 260, Kind::Text}}),
      m_prices({{u"Vertrag"_s, 220, Kind::Text},
                {u"bisher"_s, 100, Kind::Text},
                {u"neu"_s, 100, Kind::Text},
                {u"Rhythmus"_s, 110, Kind::Text},
                {u"seit"_s, 90, Kind::Date},
                {u"Kosten/Jahr neu"_s, 120, Kind::Text}}),
      m_proposals({{u"Zahlungsempfänger"_s, 220, Kind::Text},
                   {u"Rate"_s, 100, Kind::Text},
                   {u"Rhythmus"_s, 110, Kind::Text},
                   {u"Kosten/Jahr"_s, 110, Kind::Text},
                   {u"Vertragsart"_s, 130, Kind::Text},
                   {u"Gläubiger-ID"_s, 170, Kind::Text},
                   {u"Status"_s, 140, Kind::Text}}),
      m_check({{u"Tag"_s, 90, Kind::Date},
               {u"Betrag"_s, 100, Kind::Text},
               {u"Zahlungsempfänger"_s, 200, Kind::Text},
               {u"Vertrag?"_s, 220, Kind::Text},
               {u"Status"_s, 220, Kind::Text}}) {
    setObjectName(u"StatementWindow"_s);
    setWindowTitle(kCaption);

    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(u"LabelSummary"_s);
    LabelSummary->setWordWrap(true);
    LabelSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(u"Tabs"_s);
    ListMatched = ListView::fixedOrderView(Tabs, u"ListMatched"_s, &m_matched);
    ListAfterEnd = ListView::fixedOrderView(Tabs, u"ListAfterEnd"_s, &m_afterEnd);
    ListPrices = ListView::fixedOrderView(Tabs, u"ListPrices"_s, &m_prices);
    ListProposals = ListView::fixedOrderView(Tabs, u"ListProposals"_s, &m_proposals);
    ListCheck = ListView::fixedOrderView(Tabs, u"ListCheck"_s, &m_check);
    for (QTreeView* view : {ListMatched, ListAfterEnd, ListPrices, ListProposals, ListCheck})
        Tabs->addTab(view, QString());
    connect(Tabs, &QTabWidget::currentChanged, this, &StatementWindow::updateButtons);
    for (QTreeView* view : {ListProposals, ListCheck})
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &StatementWindow::updateButtons);

    // What the user can do about a debit after the end, beside the list of them.
    LabelLaw = new QLabel(
        u"Eine SEPA-Lastschrift mit Mandat holt Ihre Bank bis acht Wochen nach der Belastung ohne "
        u"Angabe von Gründen zurück (§ 675x Abs. 2 und 4 BGB). Ohne gültiges Mandat – mit der "
        u"Kündigung widerrufen oder nie erteilt – können Sie sie bis 13 Monate danach melden "
        u"(§ 675u, § 676b Abs. 2 BGB). Firmenlastschriften haben kein solches Erstattungsrecht; "
        u"Ihr Anspruch gegen das Unternehmen bleibt in jedem Fall."_s,
        this);
    LabelLaw->setObjectName(u"LabelLaw"_s);
    LabelLaw->setWordWrap(true);

    ButtonConfirm = new QPushButton(u"Zuordnung bestätigen"_s, this);
    ButtonConfirm->setObjectName(u"ButtonConfirm"_s);
    ButtonConfirm->setToolTip(u"Die gewählte Zahlung wird dem genannten Vertrag zugeordnet und "
                              u"mit eingetragen."_s);
    connect(ButtonConfirm, &QPushButton::clicked, this, &StatementWindow::confirmSelected);
    ButtonReject = new QPushButton(u"Nicht mehr vorschlagen"_s, this);
    ButtonReject->setObjectName(u"ButtonReject"_s);
    connect(ButtonReject, &QPushButton::clicked, this, &StatementWindow::rejectSelected);

    auto* buttons = new QDialogButtonBox(this);
    ButtonRecord = buttons->addButton(u"Eintragen"_s, QDialogButtonBox::AcceptRole);
    ButtonRecord->setObjectName(u"ButtonRecord"_s);
    ButtonCancel = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    ButtonCancel->setObjectName(u"ButtonCancel"_s);
    connect(ButtonRecord, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* actions = new QHBoxLayout;
    actions->addWidget(ButtonConfirm);
    actions->addWidget(ButtonReject);
    actions->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelSummary);
    layout->addWidget(Tabs, 1);
    layout->addWidget(LabelLaw);
    layout->addLayout(actions);
    layout->addWidget(buttons);
    ScreenFit::apply(this, QSize(900, 520));
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::Statement, this); });
}

QString StatementWindow::contractName(qsizetype contract) const {
    if (contract < 0 || contract >= m_contracts.size())
        return {};
    const StatementMatch::Contract& c = m_contracts[contract].contract;
    return c.contractNo.isEmpty() ? c.company : c.company + u" ("_s + c.contractNo + u")"_s;
}

std::optional<StatementWindow::Choice>
StatementWindow::confirm(const QString& file, const StatementImport::Plan& plan,
                         const QList<StatementImport::Known>& contracts) {
    showPlan(file, plan, contracts);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    Choice choice;
    choice.toRecord = m_plan.certain;
    for (qsizetype i = 0; i < m_plan.toCheck.size(); ++i) {
        if (m_confirmed[i])
            choice.toRecord.append(m_plan.toCheck[i]);
    }
    for (qsizetype i = 0; i < m_plan.proposals.size(); ++i) {
        if (m_rejected[i])
            choice.rejected.append({m_plan.proposals[i].payeeKey, m_plan.proposals[i].company});
    }
    return choice;
}

void StatementWindow::showPlan(const QString& file, const StatementImport::Plan& plan,
                               const QList<StatementImport::Known>& contracts) {
    m_file = file;
    m_plan = plan;
    m_contracts = contracts;
    m_confirmed = QList<bool>(plan.toCheck.size(), false);
    m_rejected = QList<bool>(plan.proposals.size(), false);

    QVector<QStringList> rows;
    for (const StatementImport::Item& item : plan.certain)
        rows.append({day(item.booking.day), signedEuros(item.booking), item.booking.name,
                     contractName(item.match.contract), item.booking.text});
    m_matched.setRows(rows);

    rows.clear();
    for (const StatementImport::AfterEnd& entry : plan.afterEnd) {
        const PaymentFacts& debit = *entry.finding.debit.payment;
        rows.append({contractName(entry.contract), euros(debit.cents), day(entry.finding.debit.day),
                     day(entry.finding.reclaimUntil),
                     entry.finding.finalInvoice ? u"Schlussrechnung? – prüfen"_s
                                                : u"Abbuchung nach Vertragsende"_s});
    }
    m_afterEnd.setRows(rows);

    rows.clear();
    for (const StatementImport::PriceChange& entry : plan.priceChanges)
        rows.append({contractName(entry.contract), euros(entry.change.oldCents),
                     euros(entry.change.newCents),
                     PaymentFindings::rhythmText(entry.change.perYear), day(entry.change.since),
                     euros(entry.change.yearlyCents())});
    m_prices.setRows(rows);
    showCounts();
}

void StatementWindow::showCounts() {
    QVector<QStringList> rows;
    for (qsizetype i = 0; i < m_plan.proposals.size(); ++i) {
        const PaymentFindings::Proposal& p = m_plan.proposals[i];
        rows.append({p.company, euros(p.cents), PaymentFindings::rhythmText(p.perYear),
                     euros(p.yearlyCents()), p.type, p.creditorId,
                     m_rejected[i] ? u"nicht mehr vorschlagen"_s : u"Neuer Vertrag?"_s});
    }
    m_proposals.setRows(rows);
    rows.clear();
    qsizetype confirmed = 0;
    for (qsizetype i = 0; i < m_plan.toCheck.size(); ++i) {
        const StatementImport::Item& item = m_plan.toCheck[i];
        QString contract = contractName(item.match.contract);
        if (item.match.level == StatementMatch::Level::Ambiguous) {
            QStringList names;
            for (qsizetype candidate : item.match.candidates)
                names.append(contractName(candidate));
            contract = u"mehrdeutig: "_s + names.join(u", "_s);
        }
        confirmed += m_confirmed[i] ? 1 : 0;
        rows.append({day(item.booking.day), signedEuros(item.booking), item.booking.name, contract,
                     m_confirmed[i] ? u"bestätigt – wird eingetragen"_s : u"Zuordnung prüfen"_s});
    }
    m_check.setRows(rows);

    Tabs->setTabText(0, u"Zugeordnet (%1)"_s.arg(m_plan.certain.size() + confirmed));
    Tabs->setTabText(1, u"Nach Vertragsende (%1)"_s.arg(m_plan.afterEnd.size()));
    Tabs->setTabText(2, u"Preisänderungen (%1)"_s.arg(m_plan.priceChanges.size()));
    Tabs->setTabText(3, u"Vorschläge (%1)"_s.arg(m_plan.proposals.size()));
    Tabs->setTabText(4, u"Zuordnung prüfen (%1)"_s.arg(m_plan.toCheck.size()));
    const qsizetype toRecord = m_plan.certain.size() + confirmed;
    QString summary = u"„%1“: %2 neue Zahlungen zugeordnet"_s.arg(m_file).arg(toRecord);
    if (m_plan.alreadyRecorded > 0)
        summary += u", %1 schon eingetragen"_s.arg(m_plan.alreadyRecorded);
    summary += u". Eingetragen wird erst mit „Eintragen“; der Kontoauszug selbst wird nicht "
               u"gespeichert."_s;
    LabelSummary->setText(summary);
    updateButtons();
}

void StatementWindow::updateButtons() {
    LabelLaw->setVisible(Tabs->currentWidget() == ListAfterEnd);
    const int check = selectedRow(ListCheck);
    ButtonConfirm->setVisible(Tabs->currentWidget() == ListCheck);
    ButtonConfirm->setEnabled(check >= 0 && m_plan.toCheck[check].match.contract >= 0 &&
                              !m_confirmed[check]);
    const int proposal = selectedRow(ListProposals);
    ButtonReject->setVisible(Tabs->currentWidget() == ListProposals);
    ButtonReject->setEnabled(proposal >= 0 && !m_rejected[proposal]);
    qsizetype confirmed = 0;
    for (bool yes : m_confirmed)
        confirmed += yes ? 1 : 0;
    qsizetype rejected = 0;
    for (bool yes : m_rejected)
        rejected += yes ? 1 : 0;
    ButtonRecord->setEnabled(m_plan.certain.size() + confirmed + rejected > 0);
}

void StatementWindow::confirmSelected() {
    const int row = selectedRow(ListCheck);
    if (row < 0 || m_plan.toCheck[row].match.contract < 0)
        return;
    m_confirmed[row] = true;
    showCounts();
    ListCheck->setCurrentIndex(m_check.index(row, 0));
}

void StatementWindow::rejectSelected() {
    const int row = selectedRow(ListProposals);
    if (row < 0)
        return;
    m_rejected[row] = true;
    showCounts();
    ListProposals->setCurrentIndex(m_proposals.index(row, 0));
}

std::optional<BankCsv::Columns> StatementWindow::assignColumns(const QString& file,
                                                               const BankCsv::Table& table) {
    QDialog dialog(this);
    dialog.setObjectName(u"StatementColumnsDialog"_s);
    dialog.setWindowTitle(kCaption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(
        u"Kalvenor kennt den Aufbau von „%1“ nicht. Bitte ordnen Sie die Spalten einmal zu; "
        u"Kalvenor merkt sich die Zuordnung für Dateien mit dieser Kopfzeile."_s.arg(file),
        &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    const QList<QStringView>& header = table.table.records[table.header].fields;
    auto* form = new QFormLayout;
    struct Role {
        QString label;
        QString name;
        int BankCsv::Columns::*member;
        bool needed;
    };
    const QList<Role> roles{
        {u"Buchungstag"_s, u"ComboDay"_s, &BankCsv::Columns::day, true},
        {u"Betrag (Abbuchung negativ)"_s, u"ComboAmount"_s, &BankCsv::Columns::amount, true},
        {u"Zahlungsempfänger"_s, u"ComboName"_s, &BankCsv::Columns::name, true},
        {u"Verwendungszweck"_s, u"ComboText"_s, &BankCsv::Columns::text, false},
        {u"IBAN"_s, u"ComboIban"_s, &BankCsv::Columns::iban, false},
        {u"Gläubiger-ID"_s, u"ComboCreditor"_s, &BankCsv::Columns::creditorId, false},
        {u"Mandatsreferenz"_s, u"ComboMandate"_s, &BankCsv::Columns::mandate, false},
    };
    QList<QComboBox*> combos;
    for (const Role& role : roles) {
        auto* combo = new QComboBox(&dialog);
        combo->setObjectName(role.name);
        combo->addItem(u"(keine)"_s, -1);
        for (qsizetype c = 0; c < header.size(); ++c)
            combo->addItem(header[c].trimmed().toString(), int(c));
        form->addRow(role.label + u":"_s, combo);
        combos.append(combo);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(u"Übernehmen"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"ButtonAssign"_s);
    QPushButton* cancel = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"ButtonCancel"_s);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const auto columns = [&] {
        BankCsv::Columns chosen;
        for (qsizetype i = 0; i < roles.size(); ++i)
            chosen.*roles[i].member = combos[i]->currentData().toInt();
        return chosen;
    };
    const auto update = [&] { ok->setEnabled(columns().isComplete()); };
    for (QComboBox* combo : combos)
        connect(combo, &QComboBox::currentIndexChanged, &dialog, update);
    update();
    addWindowKey(&dialog, QKeySequence(Qt::Key_F1),
                 [this, &dialog] { m_seams.help.ShowHelpTopic(HelpTopic::Statement, &dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return columns();
}
