#include "widgets/SearchPrompt.h"

#include "common/TextHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

SearchPrompt::SearchPrompt(QWidget* parent)
    : GradientDialog(u"Suchen"_s, QSize(358, 98), parent), EditInput(new QLineEdit(this)),
      ButtonSave(new QPushButton(u"OK"_s, this)),
      ButtonCancel(new QPushButton(u"Abbrechen"_s, this)) {
    setObjectName(u"TFormFrage"_s);
    // No close button: the prompt ends by its own buttons (or Esc).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* label = new QLabel(u"Suchbegriff"_s, this);
    label->setGeometry(12, 18, 80, 22);
    EditInput->setObjectName(u"EditInput"_s);
    EditInput->setGeometry(94, 18, 250, 24);
    ButtonSave->setObjectName(u"ButtonSave"_s);
    ButtonSave->setGeometry(94, 56, 120, 28);
    ButtonSave->setDefault(true);
    ButtonCancel->setObjectName(u"ButtonCancel"_s);
    ButtonCancel->setGeometry(224, 56, 120, 28);

    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        m_term = TrimText(EditInput->text());
        accept();
    });
    connect(EditInput, &QLineEdit::returnPressed, ButtonSave, &QPushButton::click);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] { m_term.clear(); });
}

QString SearchPrompt::showModal() {
    exec();
    return m_term;
}

void SearchPrompt::showEvent(QShowEvent* event) {
    m_term.clear();
    EditInput->clear();
    EditInput->setFocus();
    GradientDialog::showEvent(event);
}
