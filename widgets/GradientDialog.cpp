#include "widgets/GradientDialog.h"

#include "widgets/Gradient.h"
#include "widgets/ScreenFit.h"

#include <QPainter>
#include <QScreen>

GradientDialog::GradientDialog(const QString& caption, QSize clientSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_bottom(Gradient::kBottom) {
    setWindowTitle(caption);
    ScreenFit::apply(this, clientSize, ScreenFit::Sizing::Fixed);
}

void GradientDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Gradient::paintVertical(painter, rect(), Gradient::kTop, m_bottom);
}

void GradientDialog::showEvent(QShowEvent* event) {
    if (m_onScreen && screen()) {
        move(screen()->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    } else if (QWidget* owner = parentWidget()) {
        const QRect over = owner->window()->geometry();
        move(over.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}
