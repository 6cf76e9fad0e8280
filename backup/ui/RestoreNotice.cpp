#include "backup/ui/RestoreNotice.h"
#include "widgets/BarButton.h"
#include "widgets/WindowKey.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QLabel* purpleLabel(QWidget* parent, const QString& name, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, top, parent->width(), 22);
    QFont font(u"Century Gothic"_s, 11);
    font.setStyleHint(QFont::SansSerif);
    label->setFont(font);
    QPalette purple = label->palette();
    purple.setColor(QPalette::WindowText, QColor(79, 0, 79));
    label->setPalette(purple);
    return label;
}

} // namespace

RestoreNotice::RestoreNotice(Seams seams, QWidget* parent)
    : GradientDialog(u"Restore"_s, QSize(300, 120), parent), m_seams(seams),
      m_endProgram([](int code) { std::exit(code); }) {
    setObjectName(u"TFormRestInf"_s);
    addHelpKey(this, m_seams.help, HelpTopic::Restore);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_restoredLabel = purpleLabel(this, u"Label1"_s, 14);
    m_restartLabel = purpleLabel(this, u"Label2"_s, 40);
    m_okButton = pushButton(this, u"SpeedButton1"_s, u"Ok"_s, {100, 78, 100, 30});
    connect(m_okButton, &QPushButton::clicked, this, &RestoreNotice::restart);
}

void RestoreNotice::showEvent(QShowEvent* event) {
    m_restoredLabel->setText(u"Daten wiederhergestellt."_s);
    m_restartLabel->setText(u"Das Programm wird neu gestartet!"_s);
    GradientDialog::showEvent(event);
}

void RestoreNotice::restart() {
    if (m_beforeRestart)
        m_beforeRestart();
    m_seams.desktop.restartProgram();
    m_endProgram(0);
    accept(); // reached only when the process lives on (tests)
}

// The notice has no other way out than its button.
void RestoreNotice::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        return;
    GradientDialog::keyPressEvent(event);
}

void RestoreNotice::closeEvent(QCloseEvent* event) {
    if (result() != QDialog::Accepted)
        event->ignore();
}
