#include "history/ui/PriceLetterDialog.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "widgets/FormControls.h"
#include "widgets/Named.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"Preisänderung"_s;

} // namespace

PriceLetterDialog::PriceLetterDialog(Seams seams, QWidget* parent)
    : QDialog(parent), m_seams(seams) {
    setObjectName(u"TFormPreisaenderung"_s);
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_written = dateEdit(this, u"EditLetterDate"_s);
    m_received = dateEdit(this, u"EditReceived"_s);
    m_applies = dateEdit(this, u"EditApplies"_s);
    m_cost = named(new QLineEdit(this), u"EditNewCost"_s);
    m_cost->setPlaceholderText(u"z. B. 540,00 €"_s);
    m_document = named(new QLineEdit(this), u"EditLetterFile"_s);
    auto* browse = browseButton(this);
    auto* documentRow = new QHBoxLayout;
    documentRow->addWidget(m_document);
    documentRow->addWidget(browse);
    form->addRow(u"Datum des &Schreibens:"_s, m_written);
    form->addRow(u"&Erhalten am:"_s, m_received);
    form->addRow(u"Neuer Preis &gilt ab:"_s, m_applies);
    form->addRow(u"Neuer &Jahrespreis:"_s, m_cost);
    // A row of two controls gets no buddy by itself: without one the '&' would show.
    auto* documentLabel = new QLabel(u"Schreiben als &Datei (optional):"_s, this);
    documentLabel->setBuddy(m_document);
    form->addRow(documentLabel, documentRow);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    named(buttons->button(QDialogButtonBox::Ok), u"ButtonOk"_s)->setText(u"Speichern"_s);
    named(buttons->button(QDialogButtonBox::Cancel), u"ButtonCancel"_s)->setText(u"Abbrechen"_s);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Result unused;
        if (readInto(unused))
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &PriceLetterDialog::browse);
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::PriceLetter, this); });
    ScreenFit::applyLayoutSize(this);
}

std::optional<PriceLetterDialog::Result> PriceLetterDialog::showModal() {
    for (QLineEdit* edit : {m_written, m_applies, m_cost, m_document})
        edit->clear();
    m_received->setText(DateText::format(m_seams.clock.today()));
    m_written->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    Result result;
    readInto(result);
    return result;
}

bool PriceLetterDialog::readInto(Result& result) {
    const QDate today = m_seams.clock.today();
    const auto dateOf = [&](QLineEdit* edit, const QString& what, bool required) {
        const QString typed = TrimText(edit->text());
        const QDate day = DateText::parse(typed, today);
        if ((required || !typed.isEmpty()) && !day.isValid()) {
            m_seams.dialogs.message(this, kTitle,
                                    u"Bitte %1 als Datum angeben (TT.MM.JJJJ)."_s.arg(what),
                                    MessageIcon::Warning);
            edit->setFocus();
            return std::optional<QDate>();
        }
        return std::optional<QDate>(day);
    };
    const std::optional<QDate> received = dateOf(m_received, u"den Tag des Erhalts"_s, true);
    if (!received)
        return false;
    const std::optional<QDate> applies =
        dateOf(m_applies, u"den Tag, ab dem der neue Preis gilt"_s, true);
    if (!applies)
        return false;
    const std::optional<QDate> written = dateOf(m_written, u"das Datum des Schreibens"_s, false);
    if (!written)
        return false;
    const QString document = TrimText(m_document->text());
    if (!document.isEmpty() && !QFileInfo(document).isFile()) {
        m_seams.dialogs.message(this, kTitle, u"Die Datei \"%1\" gibt es nicht."_s.arg(document),
                                MessageIcon::Warning);
        m_document->setFocus();
        return false;
    }
    std::optional<Cents> cost;
    if (const QString typed = TrimText(m_cost->text()); !typed.isEmpty()) {
        const std::optional<qint64> cents = readYearlyCost(typed);
        if (!cents) {
            m_seams.dialogs.message(
                this, kTitle, u"Bitte den neuen Jahrespreis als Betrag angeben (z. B. 540,00 €)."_s,
                MessageIcon::Warning);
            m_cost->setFocus();
            return false;
        }
        cost = Cents(*cents);
    }
    result.letter = {*written, *received, *applies, cost};
    result.document = document.isEmpty() ? QString() : QFileInfo(document).absoluteFilePath();
    return true;
}

void PriceLetterDialog::browse() {
    chooseFileInto(m_seams.dialogs, this, u"Schreiben auswählen"_s, m_document);
}
