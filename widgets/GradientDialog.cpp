#include "widgets/GradientDialog.h"

#include "widgets/Gradient.h"

#include <QPainter>

GradientDialog::GradientDialog(const QString& caption, QSize clientSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(caption);
    setFixedSize(clientSize);
}

void GradientDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Gradient::paintVertical(painter, rect());
}

void GradientDialog::showEvent(QShowEvent* event)
{
    if (QWidget* owner = parentWidget()) {
        const QRect over = owner->window()->geometry();
        move(over.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}
