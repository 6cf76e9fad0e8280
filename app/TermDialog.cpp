#include "app/TermDialog.h"
#include "widgets/BarButton.h"

#include "common/Clock.h"
#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "model/DeadlineRules.h"
#include "platform/Dialogs.h"

#include "widgets/FormControls.h"
#include "widgets/WindowKey.h"
#include <QButtonGroup>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* labelledEdit(QWidget* parent, const QString& name, const QString& label, int top) {
    return ::labelledEdit(parent, name, label, {16, top, 110, 22}, {130, top, 160, 24});
}

} // namespace

TermDialog::TermDialog(Dialogs& dialogs, const Clock& clock, HelpViewer& help, QWidget* parent)
    : GradientDialog(u"Datum"_s, QSize(308, 232), parent), m_dialogs(dialogs), m_clock(clock),
      m_term(new QButtonGroup(this)) {
    setObjectName(u"TFormKosten"_s);
    addHelpKey(this, help, HelpTopic::Term);

    auto* group = new QGroupBox(u"Laufzeit"_s, this);
    group->setObjectName(u"RadioGroup1"_s);
    group->setGeometry(4, 6, 300, 52);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(2);
    const QStringList items{u"1 Jahr"_s, u"2 Jahre"_s, u"3 Jahre"_s, u"Andere"_s};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], group);
        m_term->addButton(radio, i);
        row->addWidget(radio);
    }
    m_term->button(OneYear)->setChecked(true);

    EditTage = labelledEdit(this, u"EditTage"_s, u"Tage:"_s, 68);
    EditTage->setText(u"365"_s);
    EditStart = labelledEdit(this, u"EditStart"_s, u"Vertragsbeginn:"_s, 98);
    EditEnde = labelledEdit(this, u"EditEnde"_s, u"Vertragsende:"_s, 128);

    ButtonCalc = pushButton(this, u"ButtonCalc"_s, u"Aktualisieren"_s, {16, 162, 134, 28});
    ButtonResume = pushButton(this, u"ButtonResume"_s, u"Übernehmen"_s, {158, 162, 134, 28});
    ButtonClose = pushButton(this, u"ButtonClose"_s, u"Abbrechen"_s, {16, 196, 276, 28});

    connect(m_term, &QButtonGroup::idClicked, this, [this](int item) {
        if (item != Other)
            EditTage->setText(QString::number((item + 1) * 365));
    });
    connect(ButtonCalc, &QPushButton::clicked, this, [this] {
        if (!TrimText(EditStart->text()).isEmpty() && !TrimText(EditTage->text()).isEmpty())
            calculateEnd();
    });
    // An end the user typed is taken as it is; an empty one is calculated first, and a term
    // without an end is never taken over.
    connect(ButtonResume, &QPushButton::clicked, this, [this] {
        if (TrimText(EditEnde->text()).isEmpty() && !calculateEnd())
            return;
        m_takenOver = true;
        accept();
    });
    connect(ButtonClose, &QPushButton::clicked, this, [this] {
        m_takenOver = false;
        reject();
    });
}

std::optional<TermDialog::Term> TermDialog::showModal(const QString& start) {
    EditStart->setText(start);
    exec();
    if (!m_takenOver)
        return std::nullopt;
    return Term{EditStart->text(), EditEnde->text()};
}

void TermDialog::selectItem(Item item) {
    m_term->button(item)->click();
}

int TermDialog::selectedItem() const {
    return m_term->checkedId();
}

void TermDialog::showEvent(QShowEvent* event) {
    m_takenOver = false;
    EditEnde->clear();
    GradientDialog::showEvent(event);
}

bool TermDialog::calculateEnd() {
    DeadlineRules::Term term = DeadlineRules::Term::None;
    switch (selectedItem()) {
    case OneYear:
        term = DeadlineRules::Term::OneYear;
        break;
    case TwoYears:
        term = DeadlineRules::Term::TwoYears;
        break;
    case ThreeYears:
        term = DeadlineRules::Term::ThreeYears;
        break;
    case Other:
        term = DeadlineRules::Term::Other;
        break;
    }
    const std::optional<QDate> end =
        TrimText(EditStart->text()).isEmpty() || TrimText(EditTage->text()).isEmpty()
            ? std::nullopt
            : DeadlineRules::termEnd(EditStart->text(), EditTage->text(), term, m_clock.today());
    if (!end) {
        m_dialogs.message(this, u"Fehler"_s, u"Konvertierungsfehler!"_s, MessageIcon::Error);
        return false;
    }
    EditEnde->setText(DateText::format(*end));
    return true;
}
