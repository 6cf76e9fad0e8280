#include "widgets/GradientProgress.h"

#include "widgets/Gradient.h"

#include <QPainter>

#include <cmath>

GradientProgress::GradientProgress(QWidget* parent) : QWidget(parent) {}

void GradientProgress::setValue(int percent) {
    m_value = std::clamp(percent, 0, 100);
    repaint();
}

int GradientProgress::barWidth() const {
    return int(std::nearbyint(m_value * width() / 100.0));
}

void GradientProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    Gradient::paintVertical(painter, QRect(0, 0, barWidth(), height()), QColor(255, 217, 255),
                            QColor(94, 0, 47));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
