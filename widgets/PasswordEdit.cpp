#include "widgets/PasswordEdit.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent), m_toggle(new QToolButton(parent)) {
    setEchoMode(QLineEdit::Password);
    m_toggle->setFocusPolicy(Qt::NoFocus);
    connect(m_toggle, &QToolButton::clicked, this, [this] { setShown(!isShown()); });
    setShown(false);
}

void PasswordEdit::setShown(bool shown) {
    setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    m_toggle->setText(shown ? u"Aus"_s : u"Zeigen"_s);
    m_toggle->setToolTip(shown ? u"Eingabe verbergen"_s : u"Eingabe anzeigen"_s);
}
