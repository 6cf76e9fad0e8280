#include "widgets/GradientBar.h"

#include "widgets/Gradient.h"

#include <QPainter>

GradientBar::GradientBar(QColor top, QColor bottom, QWidget* parent)
    : QWidget(parent), m_top(top), m_bottom(bottom) {}

void GradientBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Gradient::paintVertical(painter, rect(), m_top, m_bottom);
}
