#include "statement/ui/StatementWindow.h"

#include "common/DateText.h"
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
    return DateText::text(date, DateText::Form::Screen);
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

    m_summary = new QLabel(this);
    m_summary->setObjectName(u"LabelSummary"_s);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"Tabs"_s);
    m_matchedList = ListView::fixedOrderView(m_tabs, u"ListMatched"_s, &m_matched);
    m_afterEndList = ListView::fixedOrderView(m_tabs, u"ListAfterEnd"_s, &m_afterEnd);
    m_priceList = ListView::fixedOrderView(m_tabs, u"ListPrices"_s, &m_prices);
    m_proposalList = ListView::fixedOrderView(m_tabs, u"ListProposals"_s, &m_proposals);
    m_checkList = ListView::fixedOrderView(m_tabs, u"ListCheck"_s, &m_check);
    for (QTreeView* view :
         {m_matchedList, m_afterEndList, m_priceList, m_proposalList, m_checkList})
        m_tabs->addTab(view, QString());
    connect(m_tabs, &QTabWidget::currentChanged, this, &StatementWindow::updateButtons);
    for (QTreeView* view : {m_proposalList, m_checkList})
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &StatementWindow::updateButtons);

    // What the user can do about a debit after the end, beside the list of them.
    m_lawNote = new QLabel(
        u"Eine SEPA-Lastschrift mit Mandat holt Ihre Bank bis acht Wochen nach der Belastung ohne "
        u"Angabe von Gründen zurück (§ 675x Abs. 2 und 4 BGB). Ohne gültiges Mandat – mit der "
        u"Kündigung widerrufen oder nie erteilt – können Sie sie bis 13 Monate danach melden "
        u"(§ 675u, § 676b Abs. 2 BGB). Firmenlastschriften haben kein solches Erstattungsrecht; "
        u"Ihr Anspruch gegen das Unternehmen bleibt in jedem Fall."_s,
        this);
    m_lawNote->setObjectName(u"LabelLaw"_s);
    m_lawNote->setWordWrap(true);

    m_confirmButton = new QPushButton(u"Zuordnung bestätigen"_s, this);
    m_confirmButton->setObjectName(u"ButtonConfirm"_s);
    m_confirmButton->setToolTip(u"Die gewählte Zahlung wird dem genannten Vertrag zugeordnet und "
                                u"mit eingetragen."_s);
    connect(m_confirmButton, &QPushButton::clicked, this, &StatementWindow::confirmSelected);
    m_rejectButton = new QPushButton(u"Nicht mehr vorschlagen"_s, this);
    m_rejectButton->setObjectName(u"ButtonReject"_s);
    connect(m_rejectButton, &QPushButton::clicked, this, &StatementWindow::rejectSelected);
    m_newContractButton = new QPushButton(u"Als neuen Vertrag anlegen"_s, this);
    m_newContractButton->setObjectName(u"ButtonNewContract"_s);
    m_newContractButton->setToolTip(u"Trägt die zugeordneten Zahlungen ein und öffnet einen neuen "
                                    u"Datensatz mit Unternehmen, Vertragsart und Kosten/Jahr "
                                    u"zum Ergänzen und Speichern."_s);
    connect(m_newContractButton, &QPushButton::clicked, this,
            &StatementWindow::takeSelectedProposal);

    auto* buttons = new QDialogButtonBox(this);
    m_recordButton = buttons->addButton(u"Eintragen"_s, QDialogButtonBox::AcceptRole);
    m_recordButton->setObjectName(u"ButtonRecord"_s);
    m_cancelButton = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    m_cancelButton->setObjectName(u"ButtonCancel"_s);
    connect(m_recordButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* actions = new QHBoxLayout;
    actions->addWidget(m_confirmButton);
    actions->addWidget(m_newContractButton);
    actions->addWidget(m_rejectButton);
    actions->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_lawNote);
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
    m_newContract.reset();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    Choice choice;
    choice.newContract = m_newContract;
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

    m_tabs->setTabText(0, u"Zugeordnet (%1)"_s.arg(m_plan.certain.size() + confirmed));
    m_tabs->setTabText(1, u"Nach Vertragsende (%1)"_s.arg(m_plan.afterEnd.size()));
    m_tabs->setTabText(2, u"Preisänderungen (%1)"_s.arg(m_plan.priceChanges.size()));
    m_tabs->setTabText(3, u"Vorschläge (%1)"_s.arg(m_plan.proposals.size()));
    m_tabs->setTabText(4, u"Zuordnung prüfen (%1)"_s.arg(m_plan.toCheck.size()));
    const qsizetype toRecord = m_plan.certain.size() + confirmed;
    QString summary = u"„%1“: %2 neue Zahlungen zugeordnet"_s.arg(m_file).arg(toRecord);
    if (m_plan.alreadyRecorded > 0)
        summary += u", %1 schon eingetragen"_s.arg(m_plan.alreadyRecorded);
    summary += u". Eingetragen wird erst mit „Eintragen“; der Kontoauszug selbst wird nicht "
               u"gespeichert."_s;
    m_summary->setText(summary);
    updateButtons();
}

void StatementWindow::updateButtons() {
    m_lawNote->setVisible(m_tabs->currentWidget() == m_afterEndList);
    const int check = selectedRow(m_checkList);
    m_confirmButton->setVisible(m_tabs->currentWidget() == m_checkList);
    m_confirmButton->setEnabled(check >= 0 && m_plan.toCheck[check].match.contract >= 0 &&
                                !m_confirmed[check]);
    const int proposal = selectedRow(m_proposalList);
    m_rejectButton->setVisible(m_tabs->currentWidget() == m_proposalList);
    m_rejectButton->setEnabled(proposal >= 0 && !m_rejected[proposal]);
    m_newContractButton->setVisible(m_tabs->currentWidget() == m_proposalList);
    m_newContractButton->setEnabled(proposal >= 0 && !m_rejected[proposal]);
    qsizetype confirmed = 0;
    for (bool yes : m_confirmed)
        confirmed += yes ? 1 : 0;
    qsizetype rejected = 0;
    for (bool yes : m_rejected)
        rejected += yes ? 1 : 0;
    m_recordButton->setEnabled(m_plan.certain.size() + confirmed + rejected > 0);
}

void StatementWindow::confirmSelected() {
    const int row = selectedRow(m_checkList);
    if (row < 0 || m_plan.toCheck[row].match.contract < 0)
        return;
    m_confirmed[row] = true;
    showCounts();
    m_checkList->setCurrentIndex(m_check.index(row, 0));
}

void StatementWindow::rejectSelected() {
    const int row = selectedRow(m_proposalList);
    if (row < 0)
        return;
    m_rejected[row] = true;
    showCounts();
    m_proposalList->setCurrentIndex(m_proposals.index(row, 0));
}

void StatementWindow::takeSelectedProposal() {
    const int row = selectedRow(m_proposalList);
    if (row < 0 || m_rejected[row])
        return;
    m_newContract = m_plan.proposals[row];
    accept();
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
