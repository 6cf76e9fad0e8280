#include "app/NoticePeriodDialog.h"

#include "common/TextHelpers.h"
#include "widgets/BarButton.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NoticePeriodDialog::NoticePeriodDialog(QWidget* parent)
    : GradientDialog(u"FormTage"_s, QSize(204, 247), parent), m_period(new QButtonGroup(this)) {
    setObjectName(u"TFormTage"_s);

    auto* group = new QGroupBox(u"Kündigungsfrist"_s, this);
    group->setObjectName(u"RadioGroup1"_s);
    group->setGeometry(10, 6, 184, 100);
    auto* column = new QVBoxLayout(group);
    const QStringList items{u"1 Monat"_s, u"3 Monate"_s, u"6 Wochen"_s};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], group);
        m_period->addButton(radio, i);
        column->addWidget(radio);
    }
    m_period->button(OneMonth)->setChecked(true);

    auto* label = new QLabel(u"Tage inkl. Puffer:"_s, this);
    label->setGeometry(10, 114, 184, 20);
    EditDays = new QLineEdit(this);
    EditDays->setObjectName(u"EditDays"_s);
    EditDays->setAlignment(Qt::AlignCenter);
    EditDays->setGeometry(10, 136, 184, 24);

    Button1 = pushButton(this, u"Button1"_s, u"Übernehmen"_s, {10, 172, 184, 28});
    Button2 = pushButton(this, u"Button2"_s, u"Schliessen"_s, {10, 208, 184, 28});

    connect(m_period, &QButtonGroup::idClicked, this, &NoticePeriodDialog::showDaysOfSelection);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, [this] {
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

void NoticePeriodDialog::showEvent(QShowEvent* event) {
    showDaysOfSelection();
    GradientDialog::showEvent(event);
}

std::optional<QString> NoticePeriodDialog::ask() {
    exec();
    const QString days = TrimText(EditDays->text());
    if (days.isEmpty())
        return std::nullopt;
    return days;
}
