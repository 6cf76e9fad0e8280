#include "letters/ui/SenderWindow.h"

#include "letters/SenderData.h"
#include "settings/ExtrasSettings.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QLineEdit* namedEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}
} // namespace

SenderWindow::SenderWindow(Seams seams, ExtrasSettings& extras, QWidget* parent)
    : QDialog(parent), m_seams(seams), m_extras(extras) {
    setObjectName(u"SenderWindow"_s);
    setWindowTitle(u"Absender"_s);

    EditName = namedEdit(this, u"EditName"_s);
    EditStreet = namedEdit(this, u"EditStreet"_s);
    EditTown = namedEdit(this, u"EditTown"_s);
    EditEmail = namedEdit(this, u"EditEmail"_s);
    EditPhone = namedEdit(this, u"EditPhone"_s);
    auto* form = new QFormLayout;
    form->addRow(u"Name:"_s, EditName);
    form->addRow(u"Straße und Hausnummer:"_s, EditStreet);
    form->addRow(u"PLZ und Ort:"_s, EditTown);
    form->addRow(u"E-Mail (freiwillig):"_s, EditEmail);
    form->addRow(u"Telefon (freiwillig):"_s, EditPhone);

    auto* hint = new QLabel(u"Der Absender steht im Briefkopf und in der Rücksendezeile über der "
                            "Anschrift. Er wird im Datenordner gespeichert."_s,
                            this);
    hint->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    ButtonSave = buttons->addButton(u"Speichern"_s, QDialogButtonBox::AcceptRole);
    ButtonSave->setObjectName(u"ButtonSave"_s);
    ButtonSave->setDefault(true);
    ButtonClose = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    ButtonClose->setObjectName(u"ButtonClose"_s);
    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    setMinimumWidth(460);
    ScreenFit::applyLayoutSize(this);
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::Sender, this); });
}

bool SenderWindow::showModal() {
    return exec() == QDialog::Accepted;
}

void SenderWindow::showEvent(QShowEvent* event) {
    if (const ExtrasSettings::ReadResult read = m_extras.read(); !read.result)
        showError(m_seams.dialogs, this, read.result);
    const SenderData sender = SenderData::read(m_extras);
    EditName->setText(sender.name);
    EditStreet->setText(sender.street);
    EditTown->setText(sender.town);
    EditEmail->setText(sender.email);
    EditPhone->setText(sender.phone);
    QDialog::showEvent(event);
}

bool SenderWindow::save() {
    const SenderData sender{EditName->text(), EditStreet->text(), EditTown->text(),
                            EditEmail->text(), EditPhone->text()};
    if (const FileResult written = sender.write(m_extras); !written) {
        showError(m_seams.dialogs, this, written);
        return false;
    }
    return true;
}
