#include "history/ui/CourseEventDialog.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "lifecycle/CancellationCourse.h"
#include "lifecycle/SendingWayRules.h"
#include "widgets/FormControls.h"
#include "widgets/Named.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CourseEventDialog::CourseEventDialog(Seams seams, QWidget* parent)
    : QDialog(parent), m_seams(seams) {
    setObjectName(u"TFormVerlaufseintrag"_s);
    auto* layout = new QVBoxLayout(this);
    m_kind = named(new QLabel(this), u"LabelKind"_s);
    QFont bold = m_kind->font();
    bold.setBold(true);
    m_kind->setFont(bold);
    layout->addWidget(m_kind);
    m_hint = named(new QLabel(this), u"LabelHint"_s);
    m_hint->setWordWrap(true);
    m_hint->setTextFormat(Qt::PlainText);
    layout->addWidget(m_hint);
    auto* form = new QFormLayout;
    m_day = dateEdit(this, u"EditEventDate"_s, 140);
    form->addRow(u"&Datum:"_s, m_day);
    m_way = named(new QComboBox(this), u"ComboWay"_s);
    for (const SendingWay way : ContractLife::sendingWays())
        m_way->addItem(wayText(way), int(way));
    m_wayLabel = new QLabel(u"&Weg:"_s, this);
    m_wayLabel->setBuddy(m_way);
    form->addRow(m_wayLabel, m_way);
    m_wayAdvice = named(new QLabel(this), u"LabelWayAdvice"_s);
    m_wayAdvice->setWordWrap(true);
    m_wayAdvice->setTextFormat(Qt::PlainText);
    form->addRow(m_wayAdvice);
    m_tracking = named(new QLineEdit(this), u"EditTracking"_s);
    m_trackingLabel = new QLabel(u"Sendungsn&ummer:"_s, this);
    m_trackingLabel->setBuddy(m_tracking);
    form->addRow(m_trackingLabel, m_tracking);
    m_end = dateEdit(this, u"EditEnd"_s, 140);
    m_endLabel = new QLabel(this);
    m_endLabel->setBuddy(m_end);
    form->addRow(m_endLabel, m_end);
    m_details = named(new QLineEdit(this), u"EditDetails"_s);
    m_detailsLabel = new QLabel(u"&Angaben:"_s, this);
    m_detailsLabel->setBuddy(m_details);
    form->addRow(m_detailsLabel, m_details);
    m_document = named(new QLineEdit(this), u"EditDocument"_s);
    auto* browse = browseButton(this);
    auto* documentRow = new QHBoxLayout;
    documentRow->addWidget(m_document);
    documentRow->addWidget(browse);
    m_documentLabel = new QLabel(this);
    m_documentLabel->setBuddy(m_document);
    form->addRow(m_documentLabel, documentRow);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    named(buttons->button(QDialogButtonBox::Ok), u"ButtonOk"_s)->setText(u"Speichern"_s);
    named(buttons->button(QDialogButtonBox::Cancel), u"ButtonCancel"_s)->setText(u"Abbrechen"_s);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (read())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CourseEventDialog::browse);
    connect(m_way, &QComboBox::currentIndexChanged, this, &CourseEventDialog::followWay);
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::CourseEvent, this); });
    setMinimumWidth(480);
    ScreenFit::applyLayoutSize(this);
}

std::optional<ContractEvent> CourseEventDialog::showModal(const ContractEvent& start,
                                                          const QString& hint,
                                                          const Sending& sending) {
    m_start = start;
    m_sending = sending;
    m_suggestedEnd.clear();
    const bool sent = start.kind == EventKind::Sent;
    const bool confirmed = start.kind == EventKind::Confirmed;
    const bool stateKind = ContractLife::stateKinds().contains(start.kind);
    setWindowTitle(start.id == 0 ? start.kindName() : u"Eintrag ändern"_s);
    m_kind->setText(start.kindName());
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
    m_day->setText(start.day.isValid() ? DateText::format(start.day) : QString());
    const bool withdrawn = start.kind == EventKind::Withdrawn;
    m_wayLabel->setVisible(sent || withdrawn);
    m_way->setVisible(sent || withdrawn);
    m_endLabel->setVisible(sent || confirmed);
    m_end->setVisible(sent || confirmed);
    // What the kind's own fields do not hold: a note beside a step of the cancellation, the
    // text of other kinds.
    m_detailsLabel->setText(stateKind ? u"No&tiz:"_s : u"&Angaben:"_s);
    m_details->setText(start.note);
    if (sent) {
        m_end->setText(start.endAsked.isValid() ? DateText::format(start.endAsked) : QString());
        m_suggestedEnd = m_end->text();
        m_tracking->setText(start.tracking);
        {
            const QSignalBlocker quiet(m_way);
            m_way->setCurrentIndex(std::max(0, m_way->findData(int(start.way))));
        }
        m_endLabel->setText(u"&Gewünschtes Vertragsende:"_s);
        m_documentLabel->setText(u"&Nachweis (optional):"_s);
    } else if (withdrawn) {
        const QSignalBlocker quiet(m_way);
        m_way->setCurrentIndex(std::max(0, m_way->findData(int(start.way))));
        m_documentLabel->setText(u"&Nachweis (optional):"_s);
    } else if (confirmed) {
        const QDate end = start.confirmedEnd;
        m_end->setText(end.isValid() ? DateText::format(end) : QString());
        m_endLabel->setText(u"&Bestätigtes Vertragsende:"_s);
        m_documentLabel->setText(u"Bestätigung als Date&i (optional):"_s);
    } else {
        m_documentLabel->setText(u"D&okument (optional):"_s);
    }
    m_document->setText(start.document);
    followWay();
    m_day->setFocus();
    m_day->selectAll();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return read();
}

std::optional<ContractEvent> CourseEventDialog::read() {
    const QDate today = m_seams.clock.today();
    const auto warn = [&](QLineEdit* edit, const QString& text) {
        m_seams.dialogs.message(this, windowTitle(), text, MessageIcon::Warning);
        edit->setFocus();
        return std::optional<ContractEvent>();
    };
    ContractEvent event = m_start;
    event.day = DateText::parse(TrimText(m_day->text()), today);
    if (!event.day.isValid())
        return warn(m_day, u"Bitte das Datum angeben (TT.MM.JJJJ)."_s);
    QDate end;
    if (m_end->isVisibleTo(this) && !TrimText(m_end->text()).isEmpty()) {
        end = DateText::parse(TrimText(m_end->text()), today);
        if (!end.isValid())
            return warn(m_end, u"Bitte das Vertragsende als Datum angeben (TT.MM.JJJJ)."_s);
    }
    if (m_start.kind == EventKind::Sent) {
        event.way = SendingWay(m_way->currentData().toInt());
        event.endAsked = end;
        event.tracking =
            event.way == SendingWay::Registered ? TrimText(m_tracking->text()) : QString();
    } else if (m_start.kind == EventKind::Confirmed) {
        event.confirmedEnd = end;
    } else if (m_start.kind == EventKind::Withdrawn) {
        event.way = SendingWay(m_way->currentData().toInt());
    }
    event.note = TrimText(m_details->text());
    const QString document = TrimText(m_document->text());
    if (!document.isEmpty() && document != m_start.document && !QFileInfo(document).isFile())
        return warn(m_document, u"Die Datei \"%1\" gibt es nicht."_s.arg(document));
    event.document = document.isEmpty() || document == m_start.document
                         ? document
                         : QFileInfo(document).absoluteFilePath();
    return event;
}

void CourseEventDialog::browse() {
    chooseFileInto(m_seams.dialogs, this, u"Dokument auswählen"_s, m_document);
}

void CourseEventDialog::followWay() {
    const bool sent = m_start.kind == EventKind::Sent;
    const SendingWay way = SendingWay(m_way->currentData().toInt());
    QStringList advice;
    if (sent && ContractLife::needsSignedLetter(m_sending.contractType))
        advice.append(ContractLife::signedLetterNote());
    if (sent && !ContractLife::sendingAdvice(way).isEmpty())
        advice.append(ContractLife::sendingAdvice(way));
    m_wayAdvice->setText(advice.join(u'\n'));
    m_wayAdvice->setVisible(!advice.isEmpty());
    m_trackingLabel->setVisible(sent && way == SendingWay::Registered);
    m_tracking->setVisible(sent && way == SendingWay::Registered);
    // The button's cancellation is received on sending, another a week later: its end follows
    // the way unless the user typed one.
    if (!sent || !m_sending.endFor || TrimText(m_end->text()) != m_suggestedEnd)
        return;
    const QDate day = DateText::parse(TrimText(m_day->text()), m_seams.clock.today());
    if (!day.isValid())
        return;
    const QDate end = m_sending.endFor(day, way);
    m_suggestedEnd = end.isValid() ? DateText::format(end) : QString();
    m_end->setText(m_suggestedEnd);
}
