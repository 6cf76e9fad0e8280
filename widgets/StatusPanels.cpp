#include "widgets/StatusPanels.h"

#include <QPainter>
#include <QStyleOption>

StatusPanels::StatusPanels(QVector<Panel> panels, QWidget* parent)
    : QWidget(parent), m_panels(std::move(panels)) {
    setAutoFillBackground(true);
}

QString StatusPanels::text(int panel) const {
    return panel >= 0 && panel < panelCount() ? m_panels[panel].text : QString();
}

void StatusPanels::setText(int panel, const QString& text) {
    if (panel < 0 || panel >= panelCount() || m_panels[panel].text == text)
        return;
    m_panels[panel].text = text;
    update();
}

QSize StatusPanels::sizeHint() const {
    int width = 0;
    for (const Panel& p : m_panels)
        width += p.width;
    return {width, fontMetrics().height() + 8};
}

void StatusPanels::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor line = palette().color(QPalette::Mid);
    painter.setPen(line);
    painter.drawLine(0, 0, width(), 0);
    int x = 0;
    for (int i = 0; i < panelCount(); ++i) {
        const Panel& p = m_panels[i];
        // The last panel takes the rest of the bar.
        const int w = i == panelCount() - 1 ? std::max(p.width, width() - x) : p.width;
        const QRect cell(x, 1, w, height() - 1);
        painter.setPen(line);
        if (i < panelCount() - 1)
            painter.drawLine(cell.right(), cell.top() + 2, cell.right(), cell.bottom() - 2);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(cell.adjusted(4, 0, -4, 0), int(p.alignment | Qt::AlignVCenter), p.text);
        x += w;
    }
}
