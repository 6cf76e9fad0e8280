#include "history/ui/EndedContractsWindow.h"

#include "book/ContractBook.h"
#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "lifecycle/ContractStates.h"
#include "lists/ui/ListView.h"
#include "model/ContractRecord.h"
#include "model/CostReading.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {} // namespace

EndedContractsWindow::EndedContractsWindow(Seams seams,
                                           std::function<ContractLaw::FactsByKey()> history,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window), m_seams(seams), m_history(std::move(history)),
      m_rows({{u"Unternehmen"_s, 220, ListTableModel::CompareKind::Text},
              {u"Vertragsart"_s, 150, ListTableModel::CompareKind::Text},
              {u"Vertragsnummer"_s, 130, ListTableModel::CompareKind::Text},
              {u"Beendet am"_s, 100, ListTableModel::CompareKind::Date},
              {u"Kosten pro Jahr €"_s, 130, ListTableModel::CompareKind::Text,
               Qt::AlignRight | Qt::AlignVCenter}}) {
    setObjectName(u"EndedContractsWindow"_s);
    setWindowTitle(u"Beendete Verträge"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Verträge, deren Ende gekommen ist – bestätigt vom Anbieter "
                                 "oder selbst eingetragen (Doppelklick zeigt den Vertrag):"_s,
                                 this));
    ListEnded = ListView::fixedOrderView(this, u"ListEnded"_s, &m_rows);
    layout->addWidget(ListEnded, 1);
    LabelSum = new QLabel(this);
    LabelSum->setObjectName(u"LabelSum"_s);
    LabelSum->setTextFormat(Qt::PlainText);
    layout->addWidget(LabelSum);
    auto* buttons = new QDialogButtonBox(this);
    ButtonClose = buttons->addButton(u"Schließen"_s, QDialogButtonBox::RejectRole);
    ButtonClose->setObjectName(u"ButtonClose"_s);
    layout->addWidget(buttons);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    // Enter on a row does what a double click does.
    connect(ListEnded, &QTreeView::activated, this, [this](const QModelIndex& index) {
        if (const QVariant record = index.data(ListRole::Record); record.isValid())
            emit contractPicked(record.toInt());
    });
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::EndedContracts, this); });
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { close(); });
    ScreenFit::apply(this, QSize(780, 420));
}

void EndedContractsWindow::showFor(const ContractBook& book) {
    m_book = &book;
    disconnect(m_follows);
    m_follows = connect(&book, &ContractBook::changed, this, [this] {
        if (isVisible())
            refresh();
    });
    refresh();
    show();
    raise();
    activateWindow();
}

void EndedContractsWindow::refresh() {
    if (!m_book)
        return;
    const ContractLife::StatesByIndex states =
        ContractLife::statesOf(m_book->lines(), m_history(), m_seams.clock.today());
    QList<int> ended;
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        if (it->ended())
            ended.append(it.key());
    }
    std::sort(ended.begin(), ended.end(), [&states](int a, int b) {
        return states[a].endedOn != states[b].endedOn ? states[a].endedOn > states[b].endedOn
                                                      : a < b;
    });
    QVector<QStringList> rows;
    Cents sum = 0;
    for (int index : std::as_const(ended)) {
        const ContractRecord record = ContractRecord::fromLine(m_book->lines().line(index));
        const QString cost = TrimText(record[ContractField::YearlyCost]);
        const std::optional<qint64> cents = readYearlyCost(cost);
        sum += cents.value_or(0);
        rows.append({SingleLineCell(TrimText(record[ContractField::Company])),
                     SingleLineCell(TrimText(record[ContractField::ContractType])),
                     SingleLineCell(TrimText(record[ContractField::ContractNo])),
                     DateText::format(states[index].endedOn),
                     cents ? formatAmount(*cents) : SingleLineCell(cost)});
    }
    m_rows.setRows(std::move(rows), QVector<int>(ended.cbegin(), ended.cend()));
    LabelSum->setText(ended.isEmpty() ? u"Noch kein Vertrag beendet."_s
                                      : u"%1 beendet, zusammen %2 € pro Jahr"_s.arg(
                                            ended.size() == 1 ? u"1 Vertrag"_s
                                                              : u"%1 Verträge"_s.arg(ended.size()),
                                            formatAmount(sum)));
}
