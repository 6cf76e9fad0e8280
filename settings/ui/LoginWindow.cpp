#include "settings/ui/LoginWindow.h"
#include "widgets/BarButton.h"
#include "widgets/WindowKey.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cstdlib>

using namespace Qt::StringLiterals;

LoginWindow::LoginWindow(Seams seams, QWidget* parent)
    : GradientDialog(u"Login"_s, QSize(304, 115), parent), m_seams(seams),
      m_endProgram([](int code) { std::exit(code); }) {
    setObjectName(u"TFormLogin"_s);
    setGradientBottom(QColor(170, 170, 170));
    setCentredOnScreen(true);

    auto* label = new QLabel(u"Passwort eingeben"_s, this);
    label->setGeometry(16, 10, 200, 16);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(u"Edit1"_s);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setGeometry(16, 28, 234, 26);

    ButtonShow = textButton(this, u"ButtonShow"_s, u"Zeigen"_s, u"Eingabe anzeigen"_s,
                            {254, 28, 44, 26}, ButtonFocus::None);
    ButtonMask = textButton(this, u"ButtonMask"_s, u"Aus"_s, u"Eingabe verbergen"_s,
                            ButtonShow->geometry(), ButtonFocus::None);
    ButtonMask->hide();

    m_okButton = pushButton(this, u"BitBtn1"_s, u"OK"_s, {16, 72, 120, 30});
    m_okButton->setDefault(true);
    m_cancelButton = pushButton(this, u"BitBtn2"_s, u"Abbrechen"_s, {168, 72, 120, 30});

    connect(m_okButton, &QPushButton::clicked, this, &LoginWindow::ok);
    connect(m_cancelButton, &QPushButton::clicked, this, &LoginWindow::cancel);
    connect(ButtonShow, &QToolButton::clicked, this, [this] { showEntry(true); });
    connect(ButtonMask, &QToolButton::clicked, this, [this] { showEntry(false); });

    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::Login, this); });
}

bool LoginWindow::showModal(const QString& password) {
    m_attempts.PassW = password;
    m_loginOk = false;
    exec();
    return m_loginOk;
}

void LoginWindow::showEvent(QShowEvent* event) {
    m_attempts.reset();
    m_okButton->setEnabled(true);
    GradientDialog::showEvent(event);
}

void LoginWindow::ok() {
    m_loginOk = false;
    switch (m_attempts.check(m_passwordEdit->text())) {
    case LoginAttempts::Result::Accepted:
        m_loginOk = true;
        accept();
        return;
    case LoginAttempts::Result::TooMany:
        m_okButton->setEnabled(false);
        m_seams.dialogs.message(this, u"Informationen"_s,
                                u"Drei Fehleingaben. Programm wird in zehn Sekunden beendet!"_s,
                                MessageIcon::Information);
        m_endProgram(0);
        reject(); // reached only when the process lives on (tests)
        return;
    case LoginAttempts::Result::Wrong:
        m_seams.dialogs.message(
            this, u"Fehler"_s,
            u"Falsches Passwort! Noch %1 Versuche"_s.arg(m_attempts.attemptsLeft()),
            MessageIcon::Error);
        m_passwordEdit->clear();
        m_passwordEdit->setFocus();
        return;
    }
}

void LoginWindow::cancel() {
    m_loginOk = false;
    m_endProgram(0);
    reject();
}

void LoginWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    GradientDialog::keyPressEvent(event);
}

void LoginWindow::showEntry(bool shown) {
    m_passwordEdit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    ButtonShow->setVisible(!shown);
    ButtonMask->setVisible(shown);
}
