#include "letters/ui/LetterWindow.h"

#include "widgets/ElidingLabel.h"

#include "common/DateText.h"
#include "common/MailRequest.h"
#include "common/SafeWrite.h"
#include "common/TextHelpers.h"
#include "documents/DocumentIndex.h"
#include "history/ui/CourseEventDialog.h"
#include "letters/ui/LetterPages.h"
#include "letters/ui/SenderWindow.h"
#include "lifecycle/CancellationCourse.h"
#include "settings/ExtrasSettings.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using CancellationLetter::Kind;

namespace {
const QString kCaption = u"Kündigungsschreiben"_s;

template <typename W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QString contractLine(const ContractRecord& record) {
    QStringList parts;
    for (ContractField field : {ContractField::Company, ContractField::ContractType}) {
        if (const QString value = TrimText(record[field]); !value.isEmpty())
            parts.append(SingleLineCell(value));
    }
    if (const QString number = TrimText(record[ContractField::ContractNo]); !number.isEmpty())
        parts.append(u"Nr. "_s + SingleLineCell(number));
    return parts.isEmpty() ? u"(Vertrag ohne Angaben)"_s : parts.join(u" – "_s);
}
// Everything that goes on paper, to tell whether a PDF holds the letter as it now stands.
QString paperText(const CancellationLetter::Letter& letter) {
    return QStringList{letter.letterhead.join(u'\n'),
                       letter.recipient.join(u'\n'),
                       letter.subject,
                       letter.body,
                       letter.returnLine,
                       letter.dateLine}
        .join(QChar(0));
}
} // namespace

LetterWindow::LetterWindow(Seams seams, ExtrasSettings& extras,
                           std::function<SenderWindow*()> senderWindow, QWidget* parent)
    : QDialog(parent), m_seams(seams), m_extras(extras), m_senderWindow(std::move(senderWindow)) {
    setObjectName(u"LetterWindow"_s);
    setWindowTitle(kCaption);

    // A long company name is cut with the whole line in the tooltip: the window keeps its width.
    auto* contractLabel = named(new ElidingLabel(QString(), this), u"LabelContract"_s);
    contractLabel->setElideMode(Qt::ElideRight);
    LabelContract = contractLabel;
    QFont bold = LabelContract->font();
    bold.setBold(true);
    LabelContract->setFont(bold);

    auto* kindBox = new QGroupBox(u"Art der Kündigung"_s, this);
    RadioOrdinary =
        named(new QRadioButton(u"Ordentliche Kündigung"_s, kindBox), u"RadioOrdinary"_s);
    RadioExtraordinary =
        named(new QRadioButton(u"Außerordentliche Kündigung"_s, kindBox), u"RadioExtraordinary"_s);
    RadioPriceChange = named(new QRadioButton(u"Sonderkündigung wegen Preisänderung"_s, kindBox),
                             u"RadioPriceChange"_s);
    RadioPriceChange->setToolTip(
        u"Möglich, wenn in der Vertragsakte eine Preisänderung eingetragen ist, deren "
        "Sonderkündigungsrecht noch läuft."_s);
    RadioWithdrawal = named(new QRadioButton(u"Widerruf"_s, kindBox), u"RadioWithdrawal"_s);
    RadioWithdrawal->setToolTip(u"Möglich, solange die Widerrufsfrist läuft, die die Angaben der "
                                "Vertragsakte ergeben (Abschluss, Vertragsschluss oder Erhalt)."_s);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(RadioOrdinary);
    kinds->addButton(RadioExtraordinary);
    kinds->addButton(RadioPriceChange);
    kinds->addButton(RadioWithdrawal);
    RadioOrdinary->setChecked(true);
    EditReason = named(new QLineEdit(kindBox), u"EditReason"_s);
    EditReason->setPlaceholderText(u"z. B. Preiserhöhung zum 01.02.2027"_s);
    EditReason->setEnabled(false);
    auto* kindLayout = new QGridLayout(kindBox);
    kindLayout->addWidget(RadioOrdinary, 0, 0);
    kindLayout->addWidget(RadioExtraordinary, 1, 0);
    kindLayout->addWidget(new QLabel(u"Grund:"_s, kindBox), 1, 1);
    kindLayout->addWidget(EditReason, 1, 2);
    kindLayout->addWidget(RadioPriceChange, 2, 0);
    kindLayout->addWidget(RadioWithdrawal, 3, 0);
    kindLayout->setColumnStretch(2, 1);
    connect(kinds, &QButtonGroup::buttonClicked, this, &LetterWindow::kindChosen);
    connect(EditReason, &QLineEdit::textEdited, this, &LetterWindow::reasonTyped);
    connect(EditReason, &QLineEdit::editingFinished, this, &LetterWindow::reasonDone);

    LabelNotes = named(new QLabel(this), u"LabelNotes"_s);
    LabelNotes->setWordWrap(true);
    LabelNotes->setStyleSheet(u"color: #800000;"_s);

    LabelSender = named(new QLabel(this), u"LabelSender"_s);
    LabelSender->setWordWrap(true);
    ButtonSender = named(new QPushButton(u"Absender..."_s, this), u"ButtonSender"_s);
    connect(ButtonSender, &QPushButton::clicked, this, &LetterWindow::editSender);
    auto* senderRow = new QHBoxLayout;
    senderRow->addWidget(LabelSender, 1);
    senderRow->addWidget(ButtonSender);

    EditRecipient = named(new QPlainTextEdit(this), u"EditRecipient"_s);
    EditRecipient->setTabChangesFocus(true);
    // An address line is one line on paper: it is never wrapped here either (and a line of many
    // thousand characters would take minutes to wrap).
    EditRecipient->setLineWrapMode(QPlainTextEdit::NoWrap);
    EditRecipient->setFixedHeight(EditRecipient->fontMetrics().lineSpacing() * 6 + 12);
    EditSubject = named(new QLineEdit(this), u"EditSubject"_s);
    EditBody = named(new QPlainTextEdit(this), u"EditBody"_s);
    EditBody->setTabChangesFocus(true);
    LabelDate = named(new QLabel(this), u"LabelDate"_s);
    EditPdfPath = named(new QLineEdit(this), u"EditPdfPath"_s);
    EditPdfPath->setReadOnly(true);
    EditPdfPath->setPlaceholderText(u"noch nicht erstellt"_s);
    auto* form = new QFormLayout;
    form->addRow(u"Absender:"_s, senderRow);
    form->addRow(u"Empfänger:"_s, EditRecipient);
    form->addRow(u"Datum:"_s, LabelDate);
    form->addRow(u"Betreff:"_s, EditSubject);
    form->addRow(u"Text:"_s, EditBody);
    form->addRow(u"PDF-Datei:"_s, EditPdfPath);

    auto* buttons = new QDialogButtonBox(this);
    ButtonPdf =
        named(buttons->addButton(u"PDF erstellen"_s, QDialogButtonBox::ActionRole), u"ButtonPdf"_s);
    ButtonPrint =
        named(buttons->addButton(u"Drucken"_s, QDialogButtonBox::ActionRole), u"ButtonPrint"_s);
    ButtonMail = named(buttons->addButton(u"Per E-Mail senden"_s, QDialogButtonBox::ActionRole),
                       u"ButtonMail"_s);
    ButtonClose =
        named(buttons->addButton(u"Schließen"_s, QDialogButtonBox::RejectRole), u"ButtonClose"_s);
    // No button is a default: Enter in the subject line must neither open the sender's window
    // nor send the letter.
    for (QPushButton* button : {ButtonPdf, ButtonPrint, ButtonMail, ButtonClose, ButtonSender}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // What the user types into the address answers the note about what the contract lacks.
    connect(EditRecipient, &QPlainTextEdit::textChanged, this, [this] {
        const QStringList missing = CancellationLetter::stillMissing(
            m_contractMissing, m_contractRecipient, EditRecipient->toPlainText().split(u'\n'));
        if (missing != m_missingRecipient) {
            m_missingRecipient = missing;
            showNotes();
        }
    });
    connect(ButtonPdf, &QPushButton::clicked, this, [this] { createPdf(); });
    connect(ButtonPrint, &QPushButton::clicked, this, &LetterWindow::print);
    connect(ButtonMail, &QPushButton::clicked, this, &LetterWindow::sendMail);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelContract);
    layout->addWidget(kindBox);
    layout->addWidget(LabelNotes);
    layout->addLayout(form, 1);
    layout->addWidget(buttons);
    ScreenFit::apply(this, QSize(720, 760));
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::Letter, this); });
}

void LetterWindow::showModal(const Contract& contract) {
    prepare(contract);
    exec();
}

void LetterWindow::prepare(const Contract& contract) {
    m_contract = contract;
    if (const ExtrasSettings::ReadResult read = m_extras.read(); !read.result)
        showError(m_seams.dialogs, parentWidget(), read.result);
    m_sender = SenderData::read(m_extras);
    m_end = CancellationLetter::earliestEnd(
        CancellationLetter::endDate(contract.record, m_seams.clock.today()), contract.law);
    m_priceRight = CancellationLetter::priceChangeRight(contract.law);
    RadioPriceChange->setEnabled(m_priceRight.has_value());
    RadioWithdrawal->setEnabled(contract.withdrawal.has_value());
    const CancellationLetter::Recipient recipient = CancellationLetter::recipient(contract.record);
    m_contractMissing = recipient.missing;
    m_contractRecipient = recipient.lines;
    m_missingRecipient = recipient.missing;

    LabelContract->setText(contractLine(contract.record));
    // The kind whose letter names the earliest end: after a price letter that may be the
    // special right.
    const bool priceChange =
        m_priceRight && CancellationLetter::preselectedKind(contract.law) == Kind::PriceChange;
    (priceChange ? RadioPriceChange : RadioOrdinary)->setChecked(true);
    EditReason->clear();
    EditReason->setEnabled(false);
    {
        const QSignalBlocker quiet(EditRecipient); // the contract's own address needs no recheck
        EditRecipient->setPlainText(recipient.lines.join(u'\n'));
    }
    LabelDate->setText(CancellationLetter::longDate(m_seams.clock.today()));
    EditPdfPath->clear();
    m_pdfPath.clear();
    m_pdfLetter.clear();
    showSender();
    fillTemplate();
    showNotes();
}

Kind LetterWindow::kind() const {
    if (RadioPriceChange->isChecked())
        return Kind::PriceChange;
    if (RadioWithdrawal->isChecked())
        return Kind::Withdrawal;
    return RadioExtraordinary->isChecked() ? Kind::Extraordinary : Kind::Ordinary;
}

void LetterWindow::fillTemplate() {
    m_templateReason = EditReason->text();
    m_templateSubject = CancellationLetter::subject(m_contract.record, kind());
    if (kind() == Kind::PriceChange && m_priceRight) {
        // The special right ends the contract on its own day, named in the letter.
        const CancellationLetter::EndDate end{CancellationLetter::EndDate::State::Usable,
                                              m_priceRight->earliestEnd};
        m_templateBody = CancellationLetter::body(m_contract.record, kind(), {}, end, m_sender,
                                                  m_priceRight->priceLetter);
    } else {
        m_templateBody =
            CancellationLetter::body(m_contract.record, kind(), m_templateReason, m_end, m_sender);
    }
    EditSubject->setText(m_templateSubject);
    EditBody->setPlainText(m_templateBody);
}

bool LetterWindow::textsEdited() const {
    return EditSubject->text() != m_templateSubject || EditBody->toPlainText() != m_templateBody;
}

void LetterWindow::kindChosen() {
    EditReason->setEnabled(kind() == Kind::Extraordinary);
    // The question names what the user changed.
    const bool subjectEdited = EditSubject->text() != m_templateSubject;
    const bool bodyEdited = EditBody->toPlainText() != m_templateBody;
    const QString question =
        subjectEdited && bodyEdited
            ? u"Betreff und Text wurden geändert. Sollen sie durch die Vorlage für die gewählte "
              "Art ersetzt werden?"_s
        : subjectEdited ? u"Der Betreff wurde geändert. Soll er durch die Vorlage für die "
                          "gewählte Art ersetzt werden?"_s
                        : u"Der Text wurde geändert. Soll er durch die Vorlage für die gewählte "
                          "Art ersetzt werden?"_s;
    if ((subjectEdited || bodyEdited) && !m_seams.dialogs.askYesNo(this, kCaption, question))
        return; // the edited texts stay; the kind is only what the template would be
    fillTemplate();
}

// While the texts are the template's, the reason goes into them as it is typed.
void LetterWindow::reasonTyped() {
    if (!textsEdited())
        fillTemplate();
}

void LetterWindow::reasonDone() {
    if (EditReason->text() == m_templateReason || !textsEdited())
        return;
    if (m_seams.dialogs.askYesNo(this, kCaption,
                                 u"Der Grund steht noch nicht im geänderten Text. Sollen Betreff "
                                 "und Text durch die Vorlage mit dem Grund ersetzt werden?"_s))
        fillTemplate();
    else
        m_templateReason = EditReason->text(); // asked once for this reason
}

void LetterWindow::editSender() {
    SenderWindow* window = m_senderWindow ? m_senderWindow() : nullptr;
    if (!window || !window->showModal())
        return;
    const bool edited = textsEdited();
    m_sender = SenderData::read(m_extras);
    showSender();
    // The name closes the letter: an untouched template follows the new sender.
    if (!edited)
        fillTemplate();
}

void LetterWindow::showSender() {
    const QString line = m_sender.returnLine();
    LabelSender->setText(line.isEmpty() ? u"Noch kein Absender eingetragen."_s : line);
}

namespace {

// What the Vertragsakte already says of the contract's end; empty while it runs.
QString stateNote(const ContractLife::State& state) {
    using Phase = ContractLife::State::Phase;
    const auto day = [](QDate date) { return DateText::format(date); };
    switch (state.phase) {
    case Phase::Active:
        return {};
    case Phase::Cancelled:
        return u"Dieser Vertrag ist bereits gekündigt: versendet am %1%2, die Bestätigung "
               "fehlt."_s.arg(day(state.sentOn), state.endAsked.isValid()
                                                     ? u" zum "_s + day(state.endAsked)
                                                     : QString());
    case Phase::Confirmed:
        return state.end().isValid()
                   ? u"Dieser Vertrag ist bereits gekündigt: bestätigt zum %1."_s.arg(
                         day(state.end()))
                   : u"Dieser Vertrag ist bereits gekündigt: bestätigt am %1."_s.arg(
                         day(state.confirmedOn));
    case Phase::Ended:
        return u"Dieser Vertrag ist bereits beendet (am %1)."_s.arg(day(state.endedOn));
    }
    return {};
}

} // namespace

void LetterWindow::showNotes() {
    QStringList notes;
    if (const QString state = stateNote(m_contract.state); !state.isEmpty())
        notes.append(state);
    if (!m_missingRecipient.isEmpty())
        notes.append(u"Im Vertrag fehlt für den Empfänger: %1. Bitte im Empfänger ergänzen."_s.arg(
            m_missingRecipient.join(u", "_s)));
    if (const QString note =
            CancellationLetter::endDateNote(m_end, m_contract.record[ContractField::EndDate]);
        !note.isEmpty())
        notes.append(note);
    LabelNotes->setText(notes.join(u'\n'));
    LabelNotes->setVisible(!notes.isEmpty());
}

CancellationLetter::Letter LetterWindow::letter() const {
    QStringList recipient;
    for (const QString& line : EditRecipient->toPlainText().split(u'\n')) {
        if (const QString trimmed = TrimText(line); !trimmed.isEmpty())
            recipient.append(trimmed);
    }
    return {m_sender.returnLine(),
            m_sender.letterheadLines(),
            recipient,
            CancellationLetter::longDate(m_seams.clock.today()),
            TrimText(EditSubject->text()),
            EditBody->toPlainText()};
}

void LetterWindow::warn(const QString& text) {
    m_seams.dialogs.message(this, kCaption, text, MessageIcon::Warning);
}

bool LetterWindow::readyToWrite() {
    if (const QStringList missing = m_sender.missing(); !missing.isEmpty()) {
        warn(u"Im Absender fehlt: %1. Bitte den Absender vervollständigen."_s.arg(
            missing.join(u", "_s)));
        editSender();
        if (!m_sender.missing().isEmpty())
            return false;
    }
    if (letter().recipient.isEmpty()) {
        warn(u"Bitte den Empfänger eintragen."_s);
        EditRecipient->setFocus();
        return false;
    }
    return true;
}

QString LetterWindow::createPdf(bool openIt) {
    if (!readyToWrite())
        return {};
    const CancellationLetter::Letter current = letter();
    QString error;
    const QByteArray bytes = LetterPages::pdf(current, &error);
    if (bytes.isEmpty()) {
        warn(error.isEmpty() ? u"Das PDF konnte nicht erstellt werden."_s : error);
        return {};
    }
    const QString path = CancellationLetter::freeFilePath(
        m_contract.dataDir, m_contract.documentKey, m_seams.clock.today());
    if (const FileResult written = writeFileSafely(path, bytes); !written) {
        showError(m_seams.dialogs, this, written);
        return {};
    }
    m_pdfPath = path;
    m_pdfLetter = paperText(current);
    EditPdfPath->setText(path);
    if (const FileResult added =
            DocumentIndex::addDocument(m_contract.dataDir, m_contract.documentKey, path);
        !added) {
        showError(m_seams.dialogs, this, added);
        warn(u"Das PDF wurde gespeichert, steht aber nicht in den Dokumenten des Vertrags:\n%1"_s
                 .arg(path));
    }
    if (m_contract.identity) {
        ContractEvent written;
        written.kind = EventKind::LetterWritten;
        written.day = m_seams.clock.today();
        written.note = SingleLineCell(current.subject);
        written.document = path;
        emit eventHappened(*m_contract.identity, written);
    }
    if (openIt)
        m_seams.desktop.openUrl(QUrl::fromLocalFile(path));
    return path;
}

QDate LetterWindow::endAsked() const {
    if (kind() == CancellationLetter::Kind::PriceChange && m_priceRight)
        return m_priceRight->earliestEnd;
    if (kind() == CancellationLetter::Kind::Ordinary &&
        m_end.state == CancellationLetter::EndDate::State::Usable)
        return m_end.date;
    return {};
}

QString LetterWindow::mailSentHint() {
    // The mail program only took the mail: it may still stand unsent in its window.
    return u"Bitte erst speichern, wenn die E-Mail abgeschickt ist: im E-Mail-Programm geöffnet "
           "ist sie noch nicht versendet."_s;
}

LetterWindow::Sending LetterWindow::sending(SendingWay way, const QString& pdf) const {
    return {m_contract.identity, endAsked(), way, pdf};
}

void LetterWindow::askWhetherSent(const Sending& sending) {
    if (!sending.identity)
        return;
    if (!m_sentForm)
        m_sentForm = new CourseEventDialog(m_seams, this);
    ContractEvent start;
    start.kind = kind() == Kind::Withdrawal ? EventKind::Withdrawn : EventKind::Sent;
    start.day = m_seams.clock.today();
    start.way = sending.way;
    start.endAsked = sending.endAsked;
    start.document = sending.pdf;
    std::optional<ContractEvent> sent =
        m_sentForm->showModal(start, sending.way == SendingWay::Email ? mailSentHint() : QString(),
                              {.contractType = m_contract.record[ContractField::ContractType],
                               .endFor = {}});
    if (!sent)
        return;
    // A printed letter that was sent is kept as a PDF: the proof of what went out.
    if (sent->document.isEmpty() && sending.pdf.isEmpty())
        sent->document = createPdf(false);
    emit eventHappened(*sending.identity, *sent);
}

void LetterWindow::print() {
    if (!readyToWrite())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!m_seams.dialogs.choosePrinter(this, printer))
        return;
    if (QString error; !LetterPages::print(printer, letter(), &error)) {
        m_seams.dialogs.message(this, u"Fehler"_s, error, MessageIcon::Error);
        return;
    }
    askWhetherSent(
        sending(SendingWay::Letter, paperText(letter()) == m_pdfLetter ? m_pdfPath : QString()));
}

void LetterWindow::sendMail() {
    const CancellationLetter::Letter current = letter();
    // A PDF of exactly this letter is attached; otherwise one is made first.
    QString path = paperText(current) == m_pdfLetter ? m_pdfPath : QString();
    if (path.isEmpty())
        path = createPdf(false);
    if (path.isEmpty())
        return;
    const MailRequest request = MailRequest::withAttachment(
        m_contract.mailProgram, m_contract.record[ContractField::Email], current.subject, path);
    // Only a mail program that took the mail (exit code 0) lets the sending be recorded; it may
    // run as long as the mail program, so the window waits without blocking. What the letter is
    // for is taken now: the window may show another contract by then.
    const QString program = QFileInfo(request.program).fileName();
    m_seams.desktop.runProgram(
        request.program, request.arguments, this,
        [this, program, mailed = sending(SendingWay::Email, path)](const ProgramExit& exit) {
            if (!exit.succeeded()) {
                const QString why = exit.started && !exit.crashed
                                        ? u"%1, Code %2"_s.arg(program).arg(exit.code)
                                        : program;
                m_seams.dialogs.message(
                    this, u"Fehler"_s,
                    u"Das E-Mail-Programm konnte nicht gestartet werden (%1)."_s.arg(why),
                    MessageIcon::Error);
                return;
            }
            askWhetherSent(mailed);
        });
}
