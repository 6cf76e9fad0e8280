#include "history/ui/ContractDossierWindow.h"

#include "book/ContractBook.h"
#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "documents/DocumentIndex.h"
#include "history/HistoryStore.h"
#include "history/ui/CourseEventDialog.h"
#include "history/ui/PriceLetterDialog.h"
#include "law/CancellationRules.h"
#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"
#include "lifecycle/SendingWayRules.h"
#include "widgets/FormControls.h"
#include "widgets/Named.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"Vertragsakte"_s;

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

QString dayOrEmpty(QDate day) {
    return day.isValid() ? DateText::format(day) : QString();
}

} // namespace

ContractDossierWindow::ContractDossierWindow(Seams seams, HistoryStore& store,
                                             RecordEvent record, QWidget* parent)
    : QWidget(parent, Qt::Window), m_seams(seams), m_store(store),
      m_recordEvent(std::move(record)) {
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

    auto* factsBox = new QGroupBox(u"Vertragsdaten für die Rechtslage"_s, this);
    // The term on the left; a trial and what a withdrawal needs on the right.
    auto* factColumns = new QHBoxLayout(factsBox);
    auto* facts = new QFormLayout;
    auto* moreFacts = new QFormLayout;
    factColumns->addLayout(facts, 1);
    factColumns->addSpacing(16);
    factColumns->addLayout(moreFacts, 1);
    ComboForm = named(new QComboBox(factsBox), u"ComboForm"_s);
    ComboForm->addItem(u"(nicht angegeben)"_s);
    for (ContractLaw::Form form : ContractLaw::allForms())
        ComboForm->addItem(ContractLaw::formText(form), int(form));
    LabelFormSuggested = named(new QLabel(factsBox), u"LabelFormSuggested"_s);
    auto* formRow = new QHBoxLayout;
    formRow->addWidget(ComboForm);
    formRow->addWidget(LabelFormSuggested, 1);
    auto* formLabel = new QLabel(u"Vertrags&form:"_s, factsBox);
    formLabel->setBuddy(ComboForm);
    facts->addRow(formLabel, formRow);
    EditConcluded = dateEdit(factsBox, u"EditConcluded"_s, 120);
    facts->addRow(u"&Vertragsschluss:"_s, EditConcluded);
    EditTermStart = dateEdit(factsBox, u"EditTermStart"_s, 120);
    EditTermStart->setPlaceholderText(u"wie Vertragsschluss"_s);
    fitPlaceholder(EditTermStart);
    facts->addRow(u"Be&ginn der Mindestlaufzeit:"_s, EditTermStart);
    EditTermMonths = named(new QLineEdit(factsBox), u"EditTermMonths"_s);
    EditTermMonths->setMaximumWidth(120);
    facts->addRow(u"&Mindestlaufzeit (Monate):"_s, EditTermMonths);
    EditTermEnd = dateEdit(factsBox, u"EditTermEnd"_s, 120);
    facts->addRow(u"&Ende der Mindestlaufzeit:"_s, EditTermEnd);
    // A free trial: its last day, its notice and what the contract costs after it.
    EditTrialEnd = dateEdit(factsBox, u"EditTrialEnd"_s, 120);
    moreFacts->addRow(u"P&robezeit endet am:"_s, EditTrialEnd);
    EditTrialNotice = named(new QLineEdit(factsBox), u"EditTrialNotice"_s);
    EditTrialNotice->setMaximumWidth(120);
    EditTrialNotice->setPlaceholderText(u"Tage; leer: keine"_s);
    fitPlaceholder(EditTrialNotice);
    moreFacts->addRow(u"Kündigung&sfrist der Probezeit:"_s, EditTrialNotice);
    EditTrialCost = named(new QLineEdit(factsBox), u"EditTrialCost"_s);
    EditTrialCost->setMaximumWidth(120);
    moreFacts->addRow(u"danach: Kosten/&Jahr €:"_s, EditTrialCost);
    // How it was concluded, and what sets the withdrawal period running.
    ComboConclusion = named(new QComboBox(factsBox), u"ComboConclusion"_s);
    ComboConclusion->addItem(u"(nicht angegeben)"_s);
    for (ContractLaw::Conclusion way : ContractLaw::allConclusions())
        ComboConclusion->addItem(ContractLaw::conclusionText(way), int(way));
    auto* conclusionLabel = new QLabel(u"Abs&chluss:"_s, factsBox);
    conclusionLabel->setBuddy(ComboConclusion);
    moreFacts->addRow(conclusionLabel, ComboConclusion);
    EditGoodsReceived = dateEdit(factsBox, u"EditGoodsReceived"_s, 120);
    moreFacts->addRow(u"&Ware erhalten am:"_s, EditGoodsReceived);
    EditPolicyReceived = dateEdit(factsBox, u"EditPolicyReceived"_s, 120);
    moreFacts->addRow(u"P&olice erhalten am:"_s, EditPolicyReceived);
    ButtonSaveConcluded =
        named(new QPushButton(u"Speichern"_s, factsBox), u"ButtonSaveConcluded"_s);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(ButtonSaveConcluded);
    saveRow->addStretch();
    facts->addRow(QString(), saveRow);
    layout->addWidget(factsBox);

    auto* lawBox = new QGroupBox(u"Rechtslage"_s, this);
    auto* law = new QVBoxLayout(lawBox);
    LabelEarliest = named(new QLabel(lawBox), u"LabelEarliest"_s);
    LabelEarliest->setTextFormat(Qt::PlainText);
    LabelEarliest->setFont(bold);
    LabelEarliest->setWordWrap(true);
    law->addWidget(LabelEarliest);
    ListLaw = listWith({u"Handeln bis"_s, u"Eingang bis"_s, u"Vertragsende"_s, u"Regel"_s},
                       u"ListLaw"_s, lawBox);
    ListLaw->setColumnWidth(0, 90);
    ListLaw->setColumnWidth(1, 90);
    ListLaw->setColumnWidth(2, 95);
    // A rule's text wraps in its column and stands whole, whatever the window's width.
    ListLaw->setWordWrap(true);
    ListLaw->setTextElideMode(Qt::ElideNone);
    connect(ListLaw->header(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section == kRuleColumn)
            fitRuleRows();
    });
    // The rule column stretches with the list, which its header does not always report.
    ListLaw->viewport()->installEventFilter(this);
    ListLaw->setMaximumHeight(ListLaw->fontMetrics().height() * 12);
    law->addWidget(ListLaw);
    LabelLawNotes = named(new QLabel(lawBox), u"LabelLawNotes"_s);
    LabelLawNotes->setTextFormat(Qt::PlainText);
    LabelLawNotes->setWordWrap(true);
    law->addWidget(LabelLawNotes);
    auto* noAdvice = new QLabel(u"Keine Rechtsberatung: maßgeblich sind Ihr Vertrag und die "
                                "Bestätigung des Anbieters. Mehr mit F1."_s,
                                lawBox);
    noAdvice->setWordWrap(true);
    law->addWidget(noAdvice);
    layout->addWidget(lawBox);

    LabelState = named(new QLabel(this), u"LabelState"_s);
    LabelState->setTextFormat(Qt::PlainText);
    LabelState->setFont(bold);
    LabelState->setWordWrap(true);
    layout->addWidget(LabelState);

    auto* tabs = named(new QTabWidget(this), u"Tabs"_s);
    Tabs = tabs;
    auto* lifePage = new QWidget(tabs);
    auto* life = new QVBoxLayout(lifePage);
    life->addWidget(
        new QLabel(u"Verlauf (neueste zuerst; Doppelklick öffnet das Dokument):"_s, lifePage));
    ListEvents = listWith({u"Datum"_s, u"Ereignis"_s, u"Dokument"_s}, u"ListEvents"_s, lifePage);
    ListEvents->setColumnWidth(0, 90);
    ListEvents->setColumnWidth(1, 380);
    life->addWidget(ListEvents, 1);
    ButtonOlderEvents =
        named(new QPushButton(u"Ältere &anzeigen"_s, lifePage), u"ButtonOlderEvents"_s);
    auto* olderRow = new QHBoxLayout;
    olderRow->addWidget(ButtonOlderEvents);
    olderRow->addStretch();
    life->addLayout(olderRow);
    LabelUnreadable = named(new QLabel(lifePage), u"LabelUnreadable"_s);
    LabelUnreadable->setWordWrap(true);
    LabelUnreadable->setTextFormat(Qt::PlainText);
    LabelUnreadable->setStyleSheet(u"color: #a00000;"_s);
    life->addWidget(LabelUnreadable);
    const auto button = [](const QString& text, const QString& name, QWidget* parent) {
        return named(new QPushButton(text, parent), name);
    };
    auto* recordButtons = new QHBoxLayout;
    ButtonSent = button(u"&Kündigung versendet..."_s, u"ButtonSent"_s, lifePage);
    ButtonConfirmed = button(u"&Bestätigung erhalten..."_s, u"ButtonConfirmed"_s, lifePage);
    ButtonRefused = button(u"Abgele&hnt / zurückgenommen..."_s, u"ButtonRefused"_s, lifePage);
    ButtonEnded = button(u"Vertrag been&det..."_s, u"ButtonEnded"_s, lifePage);
    ButtonWithdrawn = button(u"W&iderruf versendet..."_s, u"ButtonWithdrawn"_s, lifePage);
    for (QPushButton* b : {ButtonSent, ButtonConfirmed, ButtonRefused, ButtonEnded})
        recordButtons->addWidget(b);
    recordButtons->addStretch();
    life->addLayout(recordButtons);
    auto* eventButtons = new QHBoxLayout;
    ButtonPriceLetter = button(u"&Preisänderung..."_s, u"ButtonPriceLetter"_s, lifePage);
    ButtonEditEvent = button(u"Eintrag ä&ndern..."_s, u"ButtonEditEvent"_s, lifePage);
    ButtonDeleteEvent = button(u"Eintrag l&öschen"_s, u"ButtonDeleteEvent"_s, lifePage);
    for (QPushButton* b : {ButtonWithdrawn, ButtonPriceLetter, ButtonEditEvent, ButtonDeleteEvent})
        eventButtons->addWidget(b);
    eventButtons->addStretch();
    life->addLayout(eventButtons);
    tabs->addTab(lifePage, u"Verlauf"_s);

    auto* pricePage = new QWidget(tabs);
    auto* prices = new QVBoxLayout(pricePage);
    prices->addWidget(new QLabel(u"Jahreskosten im Lauf der Zeit, aus den gespeicherten "
                                 "Änderungen und den Preisänderungsschreiben:"_s,
                                 pricePage));
    ListPrices = listWith({u"Datum"_s, u"Bisher"_s, u"Neu"_s, u"Differenz pro Jahr"_s},
                          u"ListPrices"_s, pricePage);
    // A letter's day stands with its mark.
    ListPrices->setColumnWidth(0, std::max(150, ListPrices->fontMetrics().horizontalAdvance(
                                                    u"01.02.2027 (angekündigt)"_s) +
                                                    24));
    ListPrices->setColumnWidth(1, 150);
    ListPrices->setColumnWidth(2, 150);
    prices->addWidget(ListPrices);
    tabs->addTab(pricePage, u"Preisentwicklung"_s);

    auto* orphans = new QWidget(tabs);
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
    tabs->addTab(orphans, u"Verlauf ohne Vertrag"_s);
    layout->addWidget(tabs, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    ButtonClose = named(new QPushButton(u"Schließen"_s, this), u"ButtonClose"_s);
    bottom->addWidget(ButtonClose);
    layout->addLayout(bottom);

    connect(ButtonSaveConcluded, &QPushButton::clicked, this,
            &ContractDossierWindow::saveConcluded);
    for (QLineEdit* edit : {EditConcluded, EditTermStart, EditTermMonths, EditTermEnd, EditTrialEnd,
                            EditTrialNotice, EditTrialCost, EditGoodsReceived, EditPolicyReceived})
        connect(edit, &QLineEdit::returnPressed, this, &ContractDossierWindow::saveConcluded);
    connect(ButtonPriceLetter, &QPushButton::clicked, this,
            &ContractDossierWindow::recordPriceLetter);
    // Facts another machine appended, or this one recorded elsewhere, are shown at once.
    connect(&m_store, &HistoryStore::changed, this, [this] {
        if (!isVisible())
            return;
        m_orphans = m_store.orphans();
        fill();
    });
    connect(ListEvents, &QTreeWidget::itemDoubleClicked, this,
            &ContractDossierWindow::openDocument);
    connect(ButtonSent, &QPushButton::clicked, this, [this] { recordEvent(EventKind::Sent); });
    connect(ButtonConfirmed, &QPushButton::clicked, this,
            [this] { recordEvent(EventKind::Confirmed); });
    connect(ButtonRefused, &QPushButton::clicked, this,
            [this] { recordEvent(EventKind::Refused); });
    connect(ButtonEnded, &QPushButton::clicked, this, [this] { recordEvent(EventKind::Ended); });
    connect(ButtonWithdrawn, &QPushButton::clicked, this,
            [this] { recordEvent(EventKind::Withdrawn); });
    connect(ButtonOlderEvents, &QPushButton::clicked, this,
            &ContractDossierWindow::showOlderEvents);
    connect(ButtonEditEvent, &QPushButton::clicked, this, &ContractDossierWindow::editEvent);
    connect(ButtonDeleteEvent, &QPushButton::clicked, this, &ContractDossierWindow::deleteEvent);
    connect(ButtonAssign, &QPushButton::clicked, this, &ContractDossierWindow::assignOrphan);
    connect(ButtonDeleteOrphan, &QPushButton::clicked, this, &ContractDossierWindow::deleteOrphan);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::Dossier, this); });
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { close(); });
    ScreenFit::apply(this, QSize(820, 860));
}

void ContractDossierWindow::showFor(const ContractIdentity& contract, const ContractBook& book) {
    m_contract = contract;
    m_book = &book;
    m_eventsWanted = kEventPage;
    m_dataDir = QFileInfo(book.filePath()).absolutePath() + u'/';
    readRecord();
    // Histories no line of the book carries: of contracts removed outside Kalvenor.
    m_orphans = m_store.orphans();
    fill();
    // Each contract's Vertragsakte opens on its course.
    Tabs->setCurrentIndex(0);
    show();
    raise();
    activateWindow();
}

// The shown contract's line.
void ContractDossierWindow::readRecord() {
    m_record = {};
    m_documentKey.clear();
    if (!m_book)
        return;
    ContractIdentities identities;
    for (qsizetype i = 0; i < m_book->lines().count(); ++i) {
        const QString line = m_book->lines().line(i);
        if (identities.nextOfLine(line).key() == m_contract.key()) {
            m_record = ContractRecord::fromLine(line);
            m_documentKey = DocumentIndex::contractKey(line);
            break;
        }
    }
}

void ContractDossierWindow::fill() {
    LabelContract->setText(contractName(m_contract));
    const bool usable = m_store.open();
    LabelProblem->setText(usable ? QString() : m_store.problem());
    LabelProblem->setVisible(!usable);
    for (QWidget* control : std::initializer_list<QWidget*>{
             ComboForm, EditConcluded, EditTermStart, EditTermMonths, EditTermEnd, EditTrialEnd,
             EditTrialNotice, EditTrialCost, ButtonSaveConcluded, ButtonPriceLetter, ButtonAssign,
             ButtonDeleteOrphan, ButtonSent, ButtonConfirmed, ButtonRefused, ButtonEnded,
             ButtonWithdrawn, ComboConclusion, EditGoodsReceived, EditPolicyReceived,
             ButtonEditEvent, ButtonDeleteEvent})
        control->setEnabled(usable);

    const ContractLaw::Facts facts =
        m_store.lawFacts(m_contract, m_record[ContractField::ContractType]);
    fillFacts(facts);
    fillLaw(facts);
    fillState(facts);
    fillPrices(facts);

    fillEvents(usable);
    // Lines of the history that cannot be read are named; the state rests on the others.
    const QStringList unreadable = m_store.unreadableOf(m_contract);
    LabelUnreadable->setText(
        unreadable.isEmpty() ? QString()
                             : u"%1 Zeile(n) des Verlaufs zählen nicht: %2"_s.arg(unreadable.size())
                                   .arg(SingleLineCell(unreadable.join(u"; "_s))));
    LabelUnreadable->setVisible(!unreadable.isEmpty());
    ListOrphans->clear();
    for (qsizetype i = 0; i < m_orphans.size(); ++i)
        new QTreeWidgetItem(ListOrphans,
                            {SingleLineCell(m_orphans[i].company),
                             SingleLineCell(m_orphans[i].contractNo), QString::number(i + 1)});
    const bool anyOrphan = usable && !m_orphans.isEmpty();
    ButtonAssign->setEnabled(anyOrphan);
    ButtonDeleteOrphan->setEnabled(anyOrphan);
}

void ContractDossierWindow::fillEvents(bool usable) {
    const HistoryStore::Newest newest = m_store.newestEvents(m_contract, m_eventsWanted);
    m_events = newest.events;
    ListEvents->clear();
    for (const HistoryStore::Event& event : std::as_const(m_events)) {
        const QString details = detailsText(event, DateText::Form::Screen);
        const QString what =
            details.isEmpty() ? event.kindName() : event.kindName() + u": "_s + details;
        auto* item =
            new QTreeWidgetItem(ListEvents, {DateText::format(event.day), SingleLineCell(what),
                                             event.document.section(u'/', -1)});
        item->setData(0, Qt::UserRole, event.document);
        item->setToolTip(1, PlainToolTip(what));
        item->setToolTip(2, PlainToolTip(event.document));
    }
    ButtonOlderEvents->setVisible(newest.count > m_events.size());
    ButtonEditEvent->setEnabled(usable && !m_events.isEmpty());
    ButtonDeleteEvent->setEnabled(usable && !m_events.isEmpty());
}

void ContractDossierWindow::showOlderEvents() {
    const qsizetype shown = m_events.size();
    m_eventsWanted = shown + kEventPage;
    fillEvents(m_store.isOpen());
    // The list goes on where it ended.
    if (QTreeWidgetItem* first = ListEvents->topLevelItem(int(shown)))
        ListEvents->scrollToItem(first, QAbstractItemView::PositionAtTop);
    if (!ButtonOlderEvents->isVisible())
        ListEvents->setFocus();
}

void ContractDossierWindow::fillFacts(const ContractLaw::Facts& facts) {
    ComboForm->setCurrentIndex(facts.form ? ComboForm->findData(int(*facts.form)) : 0);
    LabelFormSuggested->setText(facts.form && !facts.formConfirmed
                                    ? u"(vorgeschlagen – mit „Speichern“ bestätigen)"_s
                                    : QString());
    EditConcluded->setText(dayOrEmpty(facts.concluded));
    EditTermStart->setText(dayOrEmpty(facts.termStart));
    EditTermMonths->setText(facts.termMonths > 0 ? QString::number(facts.termMonths) : QString());
    EditTermEnd->setText(dayOrEmpty(facts.termEndTyped));
    // The end the start and the months give, where none was typed.
    const QDate computed = facts.initialTermEnd();
    EditTermEnd->setPlaceholderText(computed.isValid() && !facts.termEndTyped.isValid()
                                        ? DateText::format(computed)
                                        : u"TT.MM.JJJJ"_s);
    EditTrialEnd->setText(dayOrEmpty(facts.trial.lastDay));
    EditTrialNotice->setText(facts.trial.noticeDays > 0 ? QString::number(facts.trial.noticeDays)
                                                        : QString());
    ComboConclusion->setCurrentIndex(
        facts.withdrawal.conclusion ? ComboConclusion->findData(int(*facts.withdrawal.conclusion))
                                    : 0);
    EditGoodsReceived->setText(dayOrEmpty(facts.withdrawal.goodsReceived));
    EditPolicyReceived->setText(dayOrEmpty(facts.withdrawal.policyReceived));
    EditTrialCost->setText(
        facts.trial.yearlyCentsAfter ? formatAmount(*facts.trial.yearlyCentsAfter) : QString());
}

void ContractDossierWindow::fillLaw(const ContractLaw::Facts& facts) {
    const QDate today = m_seams.clock.today();
    const ContractLaw::Assessment law = ContractLaw::assess(m_record, facts, today);
    if (ContractLife::stateOf(facts.course, today).ended()) {
        // Nothing is left to cancel: no earliest end, no deadlines.
        LabelEarliest->setText(u"Der Vertrag ist beendet – eine Kündigung ist nicht mehr "
                               "nötig."_s);
        ListLaw->clear();
        LabelLawNotes->clear();
        LabelLawNotes->hide();
        return;
    }
    if (law.earliest) {
        QString text = u"Frühestes Vertragsende bei Kündigung heute: "_s +
                       DateText::format(law.earliest->earliestEnd);
        if (law.earliest->lastReceipt.isValid())
            text += u" (handeln bis %1)"_s.arg(DateText::format(law.earliest->actBy()));
        if (law.earliest->suggested)
            text += u" – Vertragsform vorgeschlagen"_s;
        LabelEarliest->setText(text);
    } else {
        LabelEarliest->setText(
            u"Frühestes Vertragsende bei Kündigung heute: nicht bekannt – der Kündigungstermin "
            "laut Vertrag ist verstrichen oder fehlt."_s);
    }
    ListLaw->clear();
    for (const ContractLaw::Deadline& deadline : law.deadlines) {
        const bool anyTime = deadline.kind == ContractLaw::Deadline::Kind::AnyTime;
        auto* item =
            new QTreeWidgetItem(ListLaw, {anyTime ? u"jederzeit"_s : dayOrEmpty(deadline.actBy()),
                                          anyTime ? QString() : dayOrEmpty(deadline.lastReceipt),
                                          dayOrEmpty(deadline.earliestEnd), deadline.ruleText()});
        item->setToolTip(kRuleColumn, PlainToolTip(deadline.ruleText()));
    }
    // The withdrawal period stands beside the deadlines while it runs.
    if (const auto withdrawal =
            ContractLaw::withdrawalRight(facts, m_record[ContractField::ContractType]);
        withdrawal && withdrawal->lastDay >= today) {
        auto* item = new QTreeWidgetItem(ListLaw, {dayOrEmpty(withdrawal->lastDay), QString(),
                                                   QString(), withdrawal->ruleText()});
        item->setToolTip(kRuleColumn, PlainToolTip(withdrawal->ruleText()));
    }
    fitRuleRows();
    LabelLawNotes->setText(law.notes.join(u'\n'));
    LabelLawNotes->setVisible(!law.notes.isEmpty());
}

bool ContractDossierWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListLaw->viewport() && event->type() == QEvent::Resize)
        fitRuleRows();
    return QWidget::eventFilter(watched, event);
}

// A tree view does not measure wrapped text by its column's width: each row is given the height
// its rule needs at the width the column has now.
void ContractDossierWindow::fitRuleRows() {
    int others = 0;
    for (int column = 0; column < kRuleColumn; ++column)
        others += ListLaw->columnWidth(column);
    const int width =
        std::max({40, ListLaw->columnWidth(kRuleColumn), ListLaw->viewport()->width() - others}) -
        8;
    const QFontMetrics metrics = ListLaw->fontMetrics();
    for (int i = 0; i < ListLaw->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListLaw->topLevelItem(i);
        const QRect needed = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap,
                                                  item->text(kRuleColumn));
        item->setSizeHint(kRuleColumn, QSize(width, needed.height() + 4));
    }
    ListLaw->doItemsLayout();
}

void ContractDossierWindow::fillState(const ContractLaw::Facts& facts) {
    const QDate today = m_seams.clock.today();
    const ContractLife::State state = ContractLife::stateOf(facts.course, today);
    QString text = u"Stand: "_s + state.text();
    if (state.endDiffers())
        text += u"\nDas bestätigte Vertragsende (%1) weicht vom gewünschten (%2) ab."_s.arg(
            DateText::format(state.confirmedEnd), DateText::format(state.endAsked));
    // While the confirmation is awaited: what proves that the cancellation arrived.
    if (state.phase == ContractLife::State::Phase::Cancelled) {
        if (const QString keep = ContractLife::keepingAdvice(state.way); !keep.isEmpty())
            text += u'\n' + keep;
    }
    if (const QDate followUp = ContractLife::followUpDay(state, m_record, facts);
        followUp.isValid()) {
        text += followUp <= today
                    ? u"\nDie Bestätigung fehlt noch: Fragen Sie beim Anbieter nach oder kündigen "
                      "Sie erneut auf einem anderen Weg."_s
                    : u"\nKommt bis %1 keine Bestätigung, erinnert Kalvenor daran."_s.arg(
                          DateText::format(followUp));
    }
    LabelState->setText(text);
}

void ContractDossierWindow::fillPrices(const ContractLaw::Facts& facts) {
    ListPrices->clear();
    for (const ContractLife::PriceStep& step : ContractLife::priceHistory(
             facts.course, facts.priceLetters, m_record[ContractField::YearlyCost])) {
        new QTreeWidgetItem(
            ListPrices,
            {DateText::format(step.day) + (step.announced ? u" (angekündigt)"_s : QString()),
             SingleLineCell(step.oldText), SingleLineCell(step.newText),
             step.difference ? ContractLife::differenceText(*step.difference) : QString()});
    }
}

void ContractDossierWindow::fileDocument(const QString& path) {
    if (path.isEmpty() || m_documentKey.isEmpty())
        return;
    if (const FileResult filed = DocumentIndex::addDocumentOnce(m_dataDir, m_documentKey, path);
        !filed)
        showError(m_seams.dialogs, this, filed);
}

bool ContractDossierWindow::recordWithProof(const ContractEvent& event) {
    const Recorded recorded = m_recordEvent(m_contract, event);
    if (!recorded.document)
        showError(m_seams.dialogs, this, recorded.document);
    if (!recorded.history) {
        showError(m_seams.dialogs, this, recorded.history);
        return false;
    }
    return true;
}

void ContractDossierWindow::recordEvent(EventKind kind) {
    if (!m_eventForm)
        m_eventForm = new CourseEventDialog(m_seams, this);
    HistoryStore::Event start;
    start.kind = kind;
    start.day = m_seams.clock.today();
    CourseEventDialog::Sending sending;
    if (kind == EventKind::Sent) {
        // The end the rules give for a cancellation sent today, by the way chosen.
        const ContractLaw::Facts facts =
            m_store.lawFacts(m_contract, m_record[ContractField::ContractType]);
        sending.contractType = m_record[ContractField::ContractType];
        sending.endFor = [record = m_record, facts](QDate day, SendingWay way) {
            return ContractLife::earliestEndWhenSent(record, facts, day, way);
        };
        start.way = ContractLife::sendingWays().constFirst();
        start.endAsked = sending.endFor(start.day, start.way);
    } else if (kind == EventKind::Withdrawn) {
        start.way = ContractLife::sendingWays().constFirst();
    } else if (kind == EventKind::Ended) {
        const ContractLife::State state =
            ContractLife::stateOf(m_store.lawFacts(m_contract, QString()).course, start.day);
        if (state.end().isValid())
            start.day = state.end();
    }
    const std::optional<HistoryStore::Event> event = m_eventForm->showModal(start, {}, sending);
    if (!event)
        return;
    recordWithProof(*event);
    fill();
}

const HistoryStore::Event* ContractDossierWindow::pickedEvent() const {
    const int row = ListEvents->indexOfTopLevelItem(ListEvents->currentItem());
    return row >= 0 && row < m_events.size() ? &m_events[row] : nullptr;
}

void ContractDossierWindow::editEvent() {
    const HistoryStore::Event* picked = pickedEvent();
    if (!picked)
        return;
    if (!m_eventForm)
        m_eventForm = new CourseEventDialog(m_seams, this);
    const std::optional<HistoryStore::Event> event = m_eventForm->showModal(*picked);
    if (!event)
        return;
    if (event->document != picked->document)
        fileDocument(event->document);
    if (const FileResult updated = m_store.updateEvent(*event); !updated)
        showError(m_seams.dialogs, this, updated);
    fill();
}

void ContractDossierWindow::deleteEvent() {
    const HistoryStore::Event* picked = pickedEvent();
    if (!picked)
        return;
    if (!m_seams.dialogs.askWithSafeAnswer(
            this, kTitle,
            u"Den Eintrag „%1“ vom %2 löschen? Ein Dokument bleibt in den Dokumenten des "
            "Vertrags."_s.arg(picked->kindName(), DateText::format(picked->day)),
            false))
        return;
    if (const FileResult removed = m_store.removeEvent(picked->id); !removed)
        showError(m_seams.dialogs, this, removed);
    fill();
}

std::optional<ContractLaw::Facts> ContractDossierWindow::typedFacts() {
    const QDate today = m_seams.clock.today();
    ContractLaw::Facts facts;
    const auto readDate = [&](QLineEdit* edit, const QString& what, QDate& into) {
        const QString typed = TrimText(edit->text());
        into = DateText::parse(typed, today);
        if (typed.isEmpty() || into.isValid())
            return true;
        m_seams.dialogs.message(this, kTitle,
                                u"Bitte %1 als Datum angeben (TT.MM.JJJJ)."_s.arg(what),
                                MessageIcon::Warning);
        edit->setFocus();
        return false;
    };
    if (!readDate(EditConcluded, u"den Vertragsschluss"_s, facts.concluded) ||
        !readDate(EditTermStart, u"den Beginn der Mindestlaufzeit"_s, facts.termStart) ||
        !readDate(EditTermEnd, u"das Ende der Mindestlaufzeit"_s, facts.termEndTyped) ||
        !readDate(EditTrialEnd, u"das Ende der Probezeit"_s, facts.trial.lastDay) ||
        !readDate(EditGoodsReceived, u"den Erhalt der Ware"_s, facts.withdrawal.goodsReceived) ||
        !readDate(EditPolicyReceived, u"den Erhalt der Police"_s, facts.withdrawal.policyReceived))
        return std::nullopt;
    if (const QVariant way = ComboConclusion->currentData(); way.isValid())
        facts.withdrawal.conclusion = ContractLaw::Conclusion(way.toInt());
    const auto refuse = [this](QLineEdit* edit, const QString& text) {
        m_seams.dialogs.message(this, kTitle, text, MessageIcon::Warning);
        edit->setFocus();
        return std::optional<ContractLaw::Facts>();
    };
    if (const QString days = TrimText(EditTrialNotice->text()); !days.isEmpty()) {
        bool ok = false;
        facts.trial.noticeDays = days.toInt(&ok);
        if (!ok || facts.trial.noticeDays < 0 || facts.trial.noticeDays > 3660)
            return refuse(EditTrialNotice,
                          u"Bitte die Kündigungsfrist der Probezeit als Zahl von Tagen angeben."_s);
    }
    if (const QString cost = TrimText(EditTrialCost->text()); !cost.isEmpty()) {
        const std::optional<qint64> cents = readYearlyCost(cost);
        if (!cents)
            return refuse(EditTrialCost,
                          u"Bitte die Kosten nach der Probezeit als Betrag angeben (z. B. "
                          "119,88)."_s);
        facts.trial.yearlyCentsAfter = Cents(*cents);
    }
    if (const QString months = TrimText(EditTermMonths->text()); !months.isEmpty()) {
        bool ok = false;
        facts.termMonths = months.toInt(&ok);
        if (!ok || facts.termMonths < 1 || facts.termMonths > 1200) {
            m_seams.dialogs.message(this, kTitle,
                                    u"Bitte die Mindestlaufzeit als Zahl von Monaten angeben."_s,
                                    MessageIcon::Warning);
            EditTermMonths->setFocus();
            return std::nullopt;
        }
    }
    // What the window shows is what the user confirms, a suggested form too.
    if (const QVariant form = ComboForm->currentData(); form.isValid()) {
        facts.form = ContractLaw::Form(form.toInt());
        facts.formConfirmed = true;
    }
    return facts;
}

void ContractDossierWindow::saveConcluded() {
    const std::optional<ContractLaw::Facts> facts = typedFacts();
    if (!facts)
        return;
    if (const FileResult saved = m_store.setLawFacts(m_contract, *facts); !saved)
        showError(m_seams.dialogs, this, saved);
    fill();
}

void ContractDossierWindow::recordPriceLetter() {
    if (!m_priceLetter)
        m_priceLetter = new PriceLetterDialog(m_seams, this);
    const std::optional<PriceLetterDialog::Result> asked = m_priceLetter->showModal();
    if (!asked)
        return;
    // The letter joins the contract's documents, as a document added in the documents window.
    HistoryStore::Event event = asked->letter.event();
    event.document = asked->document;
    if (!recordWithProof(event)) {
        fill();
        return;
    }
    fill();
    offerTakeOver(asked->letter);
}

// The letter's price counts from the day it applies either way; taking it over changes the
// contract file, through the main window's save.
void ContractDossierWindow::offerTakeOver(const ContractLaw::PriceLetter& letter) {
    if (!letter.newYearlyCents)
        return;
    const QString stored = TrimText(m_record[ContractField::YearlyCost]);
    if (readYearlyCost(stored) == letter.newYearlyCents)
        return;
    const QString cost = formatAmount(*letter.newYearlyCents);
    if (!m_seams.dialogs.askYesNo(
            this, kTitle,
            u"Den neuen Jahrespreis %1 € in „Kosten/Jahr“ übernehmen (bisher: %2)?\nAb dem %3 "
            "zählt er in der Kostenübersicht auch ohne Übernahme."_s.arg(
                cost, stored.isEmpty() ? u"ohne Angabe"_s : SingleLineCell(stored),
                DateText::format(letter.applies))))
        return;
    emit yearlyCostTakenOver(m_contract, cost, letter.applies);
    readRecord();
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

std::optional<HistoryStore::Orphan> ContractDossierWindow::pickedOrphan() const {
    const int row = ListOrphans->indexOfTopLevelItem(ListOrphans->currentItem());
    if (row < 0 || row >= m_orphans.size())
        return std::nullopt;
    return m_orphans[row];
}

void ContractDossierWindow::assignOrphan() {
    const std::optional<HistoryStore::Orphan> orphan = pickedOrphan();
    if (!orphan)
        return;
    if (!m_seams.dialogs.askYesNo(this, kTitle,
                                  u"Den Verlauf von \"%1\" diesem Vertrag zuordnen?"_s.arg(
                                      contractName({orphan->company, orphan->contractNo, 1}))))
        return;
    if (const FileResult assigned = m_store.assign(*orphan, m_contract); !assigned) {
        showError(m_seams.dialogs, this, assigned);
        return;
    }
    m_orphans.removeOne(*orphan);
    fill();
}

void ContractDossierWindow::deleteOrphan() {
    const std::optional<HistoryStore::Orphan> orphan = pickedOrphan();
    if (!orphan)
        return;
    if (!m_seams.dialogs.askWithSafeAnswer(
            this, kTitle,
            u"Den Verlauf von \"%1\" endgültig löschen?"_s.arg(
                contractName({orphan->company, orphan->contractNo, 1})),
            false))
        return;
    if (const FileResult removed = m_store.removeOrphan(*orphan); !removed) {
        showError(m_seams.dialogs, this, removed);
        return;
    }
    m_orphans.removeOne(*orphan);
    fill();
}
