#include "history/ContractDossierWindow.h"

#include "book/ContractBook.h"
#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "history/HistoryStore.h"
#include "widgets/Named.h"
#include "widgets/WindowKey.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"Vertragsakte"_s;
constexpr int kHelpTopic = 110;

QString contractName(const ContractIdentity& contract) {
    QString name = contract.company.isEmpty() ? u"(ohne Unternehmen)"_s : contract.company;
    name += contract.contractNo.isEmpty() ? u" – ohne Vertragsnummer"_s
                                          : u" – Vertragsnummer "_s + contract.contractNo;
    if (contract.ordinal > 1)
        name += u" (%1. Vertrag dieses Namens)"_s.arg(contract.ordinal);
    return name;
}

QTreeWidget* listWith(const QStringList& columns, const QString& name, QWidget* parent) {
    auto* list = named(new QTreeWidget(parent), name);
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace

ContractDossierWindow::ContractDossierWindow(Seams seams, HistoryStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), m_seams(seams), m_store(store) {
    setObjectName(u"TFormVertragsakte"_s);
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);

    LabelContract = named(new QLabel(this), u"LabelContract"_s);
    QFont bold = LabelContract->font();
    bold.setBold(true);
    LabelContract->setFont(bold);
    LabelContract->setTextFormat(Qt::PlainText);
    layout->addWidget(LabelContract);
    LabelProblem = named(new QLabel(this), u"LabelProblem"_s);
    LabelProblem->setWordWrap(true);
    LabelProblem->setTextFormat(Qt::PlainText);
    LabelProblem->setStyleSheet(u"color: #a00000;"_s);
    layout->addWidget(LabelProblem);

    auto* concluded = new QHBoxLayout;
    EditConcluded = named(new QLineEdit(this), u"EditConcluded"_s);
    EditConcluded->setPlaceholderText(u"TT.MM.JJJJ"_s);
    EditConcluded->setMaximumWidth(120);
    ButtonSaveConcluded = named(new QPushButton(u"Speichern"_s, this), u"ButtonSaveConcluded"_s);
    auto* concludedLabel = new QLabel(u"&Vertragsschluss:"_s, this);
    concludedLabel->setBuddy(EditConcluded);
    concluded->addWidget(concludedLabel);
    concluded->addWidget(EditConcluded);
    concluded->addWidget(ButtonSaveConcluded);
    concluded->addStretch();
    layout->addLayout(concluded);

    layout->addWidget(
        new QLabel(u"Verlauf (neueste zuerst; Doppelklick öffnet das Dokument):"_s, this));
    ListEvents = listWith({u"Datum"_s, u"Ereignis"_s, u"Dokument"_s}, u"ListEvents"_s, this);
    ListEvents->setColumnWidth(0, 90);
    ListEvents->setColumnWidth(1, 260);
    layout->addWidget(ListEvents, 2);

    auto* orphans = new QGroupBox(u"Verlauf ohne Vertrag"_s, this);
    auto* orphanLayout = new QVBoxLayout(orphans);
    orphanLayout->addWidget(new QLabel(
        u"Einträge, deren Vertrag außerhalb von Kalvenor umbenannt oder entfernt wurde:"_s,
        orphans));
    ListOrphans =
        listWith({u"Unternehmen"_s, u"Vertragsnummer"_s, u"Nr."_s}, u"ListOrphans"_s, orphans);
    ListOrphans->setColumnWidth(0, 220);
    ListOrphans->setColumnWidth(1, 160);
    orphanLayout->addWidget(ListOrphans);
    auto* orphanButtons = new QHBoxLayout;
    ButtonAssign =
        named(new QPushButton(u"Diesem Vertrag &zuordnen"_s, orphans), u"ButtonAssign"_s);
    ButtonDeleteOrphan = named(new QPushButton(u"&Löschen"_s, orphans), u"ButtonDeleteOrphan"_s);
    orphanButtons->addWidget(ButtonAssign);
    orphanButtons->addWidget(ButtonDeleteOrphan);
    orphanButtons->addStretch();
    orphanLayout->addLayout(orphanButtons);
    layout->addWidget(orphans, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    ButtonClose = named(new QPushButton(u"Schließen"_s, this), u"ButtonClose"_s);
    bottom->addWidget(ButtonClose);
    layout->addLayout(bottom);

    connect(ButtonSaveConcluded, &QPushButton::clicked, this,
            &ContractDossierWindow::saveConcluded);
    connect(EditConcluded, &QLineEdit::returnPressed, this, &ContractDossierWindow::saveConcluded);
    connect(ListEvents, &QTreeWidget::itemDoubleClicked, this,
            &ContractDossierWindow::openDocument);
    connect(ButtonAssign, &QPushButton::clicked, this, &ContractDossierWindow::assignOrphan);
    connect(ButtonDeleteOrphan, &QPushButton::clicked, this, &ContractDossierWindow::deleteOrphan);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(kHelpTopic, this); });
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { close(); });
    resize(640, 560);
}

void ContractDossierWindow::showFor(const ContractIdentity& contract, const ContractBook& book) {
    m_contract = contract;
    // What the store holds for no contract of the book: renamed or removed outside Kalvenor.
    m_orphans.clear();
    if (m_store.open()) {
        QSet<QString> inBook;
        ContractIdentities identities;
        for (qsizetype i = 0; i < book.lines().count(); ++i)
            inBook.insert(identities.nextOfLine(book.lines().line(i)).key());
        for (const ContractIdentity& stored : m_store.identities()) {
            if (!inBook.contains(stored.key()))
                m_orphans.append(stored);
        }
    }
    fill();
    show();
    raise();
    activateWindow();
}

void ContractDossierWindow::fill() {
    LabelContract->setText(contractName(m_contract));
    const bool usable = m_store.open();
    LabelProblem->setText(usable ? QString() : m_store.problem());
    LabelProblem->setVisible(!usable);
    for (QWidget* control :
         {static_cast<QWidget*>(EditConcluded), static_cast<QWidget*>(ButtonSaveConcluded),
          static_cast<QWidget*>(ButtonAssign), static_cast<QWidget*>(ButtonDeleteOrphan)})
        control->setEnabled(usable);

    const QDate concluded = QDate::fromString(
        m_store.attribute(m_contract, HistoryStore::concludedAttribute()).value_or(QString()),
        Qt::ISODate);
    EditConcluded->setText(concluded.isValid() ? DateText::format(concluded) : QString());

    ListEvents->clear();
    for (const HistoryStore::Event& event : m_store.events(m_contract)) {
        const QString what =
            event.details.isEmpty() ? event.kind : event.kind + u": "_s + event.details;
        auto* item =
            new QTreeWidgetItem(ListEvents, {DateText::format(event.day), SingleLineCell(what),
                                             event.document.section(u'/', -1)});
        item->setData(0, Qt::UserRole, event.document);
        item->setToolTip(1, what);
        item->setToolTip(2, event.document);
    }
    ListOrphans->clear();
    for (const ContractIdentity& orphan : std::as_const(m_orphans))
        new QTreeWidgetItem(ListOrphans,
                            {SingleLineCell(orphan.company), SingleLineCell(orphan.contractNo),
                             QString::number(orphan.ordinal)});
    const bool anyOrphan = usable && !m_orphans.isEmpty();
    ButtonAssign->setEnabled(anyOrphan);
    ButtonDeleteOrphan->setEnabled(anyOrphan);
}

void ContractDossierWindow::saveConcluded() {
    const QString typed = TrimText(EditConcluded->text());
    const QDate day = DateText::parse(typed, m_seams.clock.today());
    if (!typed.isEmpty() && !day.isValid()) {
        m_seams.dialogs.message(this, kTitle,
                                u"Bitte den Vertragsschluss als Datum angeben (TT.MM.JJJJ)."_s,
                                MessageIcon::Warning);
        EditConcluded->setFocus();
        return;
    }
    const FileResult saved =
        m_store.setAttribute(m_contract, HistoryStore::concludedAttribute(),
                             day.isValid() ? day.toString(Qt::ISODate) : QString());
    if (!saved)
        showError(m_seams.dialogs, this, saved);
    fill();
}

void ContractDossierWindow::openDocument() {
    const QTreeWidgetItem* item = ListEvents->currentItem();
    const QString document = item ? item->data(0, Qt::UserRole).toString() : QString();
    if (document.isEmpty())
        return;
    if (!m_seams.desktop.openUrl(QUrl::fromLocalFile(document))) {
        m_seams.dialogs.message(
            this, kTitle, u"Das Dokument \"%1\" konnte nicht geöffnet werden."_s.arg(document),
            MessageIcon::Warning);
    }
}

std::optional<ContractIdentity> ContractDossierWindow::pickedOrphan() const {
    const int row = ListOrphans->indexOfTopLevelItem(ListOrphans->currentItem());
    if (row < 0 || row >= m_orphans.size())
        return std::nullopt;
    return m_orphans[row];
}

void ContractDossierWindow::assignOrphan() {
    const std::optional<ContractIdentity> orphan = pickedOrphan();
    if (!orphan)
        return;
    if (!m_seams.dialogs.askYesNo(
            this, kTitle,
            u"Den Verlauf von \"%1\" diesem Vertrag zuordnen?"_s.arg(contractName(*orphan))))
        return;
    if (const FileResult assigned = m_store.assign(*orphan, m_contract); !assigned) {
        showError(m_seams.dialogs, this, assigned);
        return;
    }
    m_orphans.removeOne(*orphan);
    fill();
}

void ContractDossierWindow::deleteOrphan() {
    const std::optional<ContractIdentity> orphan = pickedOrphan();
    if (!orphan)
        return;
    if (!m_seams.dialogs.askWithSafeAnswer(
            this, kTitle, u"Den Verlauf von \"%1\" endgültig löschen?"_s.arg(contractName(*orphan)),
            false))
        return;
    if (const FileResult removed = m_store.removeContract(*orphan); !removed) {
        showError(m_seams.dialogs, this, removed);
        return;
    }
    m_orphans.removeOne(*orphan);
    fill();
}
