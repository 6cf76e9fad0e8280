#include "widgets/StatusPanels.h"

#include "common/TextHelpers.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>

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

QString StatusPanels::shownText(int panel) const {
    int left = 0;
    for (int i = 0; i < panel && i < panelCount(); ++i)
        left += panelWidth(i, left);
    return fontMetrics().elidedText(text(panel), Qt::ElideMiddle, panelWidth(panel, left) - 8);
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
        const int w = panelWidth(i, x);
        const QRect cell(x, 1, w, height() - 1);
        painter.setPen(line);
        if (i < panelCount() - 1)
            painter.drawLine(cell.right(), cell.top() + 2, cell.right(), cell.bottom() - 2);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(cell.adjusted(4, 0, -4, 0), int(p.alignment | Qt::AlignVCenter),
                         fontMetrics().elidedText(p.text, Qt::ElideMiddle, w - 8));
        x += w;
    }
}

int StatusPanels::panelWidth(int panel, int left) const {
    // The last panel takes the rest of the bar.
    return panel == panelCount() - 1 ? std::max(0, width() - left) : m_panels[panel].width;
}

// A text cut to fit its panel shows whole as the panel's tooltip.
bool StatusPanels::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const QPoint at = static_cast<QHelpEvent*>(event)->pos();
    int x = 0;
    for (int i = 0; i < panelCount(); ++i) {
        const int w = panelWidth(i, x);
        if (at.x() >= x && at.x() < x + w) {
            const QString& text = m_panels[i].text;
            if (fontMetrics().horizontalAdvance(text) > w - 8) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), PlainToolTip(text),
                                   this);
                return true;
            }
            break;
        }
        x += w;
    }
    return QWidget::event(event);
}
