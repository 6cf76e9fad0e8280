#include "app/NoticePeriodDialog.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "model/DeadlineRules.h"
#include "widgets/BarButton.h"
#include "widgets/WindowKey.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NoticePeriodDialog::NoticePeriodDialog(HelpViewer& help, QWidget* parent)
    : GradientDialog(u"FormTage"_s, QSize(224, 436), parent), m_period(new QButtonGroup(this)) {
    setObjectName(u"TFormTage"_s);
    addHelpKey(this, help, HelpTopic::NoticePeriod);

    auto* group = new QGroupBox(u"Kündigungsfrist"_s, this);
    group->setObjectName(u"RadioGroup1"_s);
    group->setGeometry(10, 6, 204, 100);
    auto* column = new QVBoxLayout(group);
    const QStringList items{u"1 Monat"_s, u"3 Monate"_s, u"6 Wochen"_s};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], group);
        m_period->addButton(radio, i);
        column->addWidget(radio);
    }
    m_period->button(OneMonth)->setChecked(true);

    auto* label = new QLabel(u"Tage inkl. Puffer:"_s, this);
    label->setGeometry(10, 114, 204, 20);
    EditDays = new QLineEdit(this);
    EditDays->setObjectName(u"EditDays"_s);
    EditDays->setAlignment(Qt::AlignCenter);
    EditDays->setGeometry(10, 136, 204, 24);

    GroupPeriod = new QGroupBox(u"Frist laut Vertrag"_s, this);
    GroupPeriod->setObjectName(u"GroupPeriod"_s);
    GroupPeriod->setGeometry(10, 168, 204, 184);
    SpinPeriod = new QSpinBox(GroupPeriod);
    SpinPeriod->setObjectName(u"SpinPeriod"_s);
    SpinPeriod->setRange(1, 120);
    SpinPeriod->setValue(3);
    ComboUnit = new QComboBox(GroupPeriod);
    ComboUnit->setObjectName(u"ComboUnit"_s);
    ComboUnit->addItems({u"Monate"_s, u"Wochen"_s});
    ComboAnchor = new QComboBox(GroupPeriod);
    ComboAnchor->setObjectName(u"ComboAnchor"_s);
    ComboAnchor->addItems({u"zum Vertragsende"_s, u"zum Monatsende"_s, u"zum Quartalsende"_s});
    // The kept choice applies again with one click, without changing it first.
    ButtonPeriod = new QPushButton(u"Tage berechnen"_s, GroupPeriod);
    ButtonPeriod->setObjectName(u"ButtonPeriod"_s);
    LabelPeriodDays = new QLabel(GroupPeriod);
    LabelPeriodDays->setObjectName(u"LabelPeriodDays"_s);
    LabelPeriodDays->setWordWrap(true);
    LabelPeriodDays->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* periodLayout = new QGridLayout(GroupPeriod);
    periodLayout->addWidget(SpinPeriod, 0, 0);
    periodLayout->addWidget(ComboUnit, 0, 1);
    periodLayout->addWidget(ComboAnchor, 1, 0, 1, 2);
    periodLayout->addWidget(ButtonPeriod, 2, 0, 1, 2);
    periodLayout->addWidget(LabelPeriodDays, 3, 0, 1, 2);
    periodLayout->setRowStretch(3, 1);
    periodLayout->setColumnStretch(1, 1);

    m_applyButton = pushButton(this, u"Button1"_s, u"Übernehmen"_s, {10, 362, 204, 28});
    m_closeButton = pushButton(this, u"Button2"_s, u"Schliessen"_s, {10, 398, 204, 28});

    connect(m_period, &QButtonGroup::idClicked, this, &NoticePeriodDialog::showDaysOfSelection);
    connect(SpinPeriod, &QSpinBox::valueChanged, this, &NoticePeriodDialog::showDaysOfPeriod);
    connect(ComboUnit, &QComboBox::activated, this, &NoticePeriodDialog::showDaysOfPeriod);
    connect(ComboAnchor, &QComboBox::activated, this, &NoticePeriodDialog::showDaysOfPeriod);
    connect(ButtonPeriod, &QPushButton::clicked, this, &NoticePeriodDialog::showDaysOfPeriod);
    connect(m_applyButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        EditDays->clear();
        reject();
    });
}

int NoticePeriodDialog::daysOf(int item) {
    switch (item) {
    case ThreeMonths:
        return 108;
    case SixWeeks:
        return 54;
    default:
        return 36;
    }
}

void NoticePeriodDialog::selectItem(Item item) {
    m_period->button(item)->click();
}

void NoticePeriodDialog::showDaysOfSelection() {
    EditDays->setText(QString::number(daysOf(m_period->checkedId())));
}

NoticePeriod NoticePeriodDialog::period() const {
    NoticePeriod period;
    period.count = SpinPeriod->value();
    period.unit =
        ComboUnit->currentIndex() == 1 ? NoticePeriod::Unit::Weeks : NoticePeriod::Unit::Months;
    period.anchor = static_cast<NoticePeriod::Anchor>(ComboAnchor->currentIndex());
    return period;
}

void NoticePeriodDialog::setPeriod(const NoticePeriod& period) {
    {
        const QSignalBlocker quiet(SpinPeriod); // the days are shown once, below
        SpinPeriod->setValue(period.count);
    }
    ComboUnit->setCurrentIndex(period.unit == NoticePeriod::Unit::Weeks ? 1 : 0);
    ComboAnchor->setCurrentIndex(static_cast<int>(period.anchor));
    showDaysOfPeriod();
}

// The notice must arrive by the deadline; the cancellation date keeps its week of margin
// before that, as for every notice period in days.
void NoticePeriodDialog::showDaysOfPeriod() {
    if (!m_endDate.isValid())
        return;
    const NoticePeriod chosen = period();
    const std::optional<int> days = chosen.noticeDays(m_endDate);
    if (!days) {
        LabelPeriodDays->setText(u"%1 reicht über das Vertragsende hinaus."_s.arg(chosen.text()));
        return;
    }
    EditDays->setText(QString::number(*days));
    clearSelection(); // the days are the period's, not a quick choice's
    LabelPeriodDays->setText(u"Eingang bis %1: %2 Tage bis zum Vertragsende"_s
                                 .arg(DateText::format(chosen.deadline(m_endDate)))
                                 .arg(*days));
}

void NoticePeriodDialog::clearSelection() {
    m_period->setExclusive(false);
    for (QAbstractButton* radio : m_period->buttons())
        radio->setChecked(false);
    m_period->setExclusive(true);
}

// The contract's own notice is shown as it is; a quick choice is ticked only when it gives the
// same days.
void NoticePeriodDialog::showCurrentDays() {
    const std::optional<int> current = DeadlineRules::parseDays(TrimText(m_currentDays));
    if (!current) {
        showDaysOfSelection();
        return;
    }
    EditDays->setText(QString::number(*current));
    for (QAbstractButton* radio : m_period->buttons()) {
        if (daysOf(m_period->id(radio)) == *current) {
            radio->setChecked(true);
            return;
        }
    }
    clearSelection();
}

void NoticePeriodDialog::showEvent(QShowEvent* event) {
    showCurrentDays();
    // The controls are off without an end to count back from; the reason beside them stays in
    // the normal text colour, readable.
    for (QWidget* control :
         std::initializer_list<QWidget*>{SpinPeriod, ComboUnit, ComboAnchor, ButtonPeriod})
        control->setEnabled(m_endDate.isValid());
    LabelPeriodDays->setText(
        m_endDate.isValid()
            ? u"Vertragsende %1: Frist wählen oder „Tage berechnen“."_s.arg(
                  DateText::format(m_endDate))
            : u"Ohne lesbares Vertragsende lässt sich keine Frist in Monaten oder Wochen "
              "berechnen."_s);
    GradientDialog::showEvent(event);
}

std::optional<QString> NoticePeriodDialog::showModal(QDate endDate, const QString& currentDays) {
    setEndDate(endDate);
    m_currentDays = currentDays;
    exec();
    const QString days = TrimText(EditDays->text());
    if (days.isEmpty())
        return std::nullopt;
    return days;
}
