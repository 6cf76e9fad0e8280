#include "widgets/StatusPanels.h"

#include "common/TextHelpers.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>

namespace {

constexpr int kTextMargin = 4;
constexpr int kRowPadding = 8;

} // namespace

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

void StatusPanels::setLastOnOwnRow(int lines) {
    m_ownRowLines = std::max(0, lines);
    updateGeometry();
    update();
}

int StatusPanels::panelRowHeight() const {
    return fontMetrics().height() + kRowPadding;
}

int StatusPanels::ownRowHeight() const {
    return m_ownRowLines > 0 ? m_ownRowLines * fontMetrics().lineSpacing() + kRowPadding : 0;
}

bool StatusPanels::onOwnRow(int panel) const {
    return m_ownRowLines > 0 && panel == panelCount() - 1;
}

QRect StatusPanels::panelRect(int panel) const {
    // The panels stand in the first row: the bar's height without the own row.
    const int rowHeight = m_ownRowLines > 0 ? std::max(0, height() - ownRowHeight()) : height();
    if (onOwnRow(panel))
        return QRect(0, rowHeight, width(), std::max(0, height() - rowHeight));
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += m_panels[i].width;
    const bool takesTheRest = panel == panelCount() - 1;
    return QRect(left, 0, takesTheRest ? std::max(0, width() - left) : m_panels[panel].width,
                 rowHeight);
}

QString StatusPanels::fittedText(int panel, const QRect& cell) const {
    const QString& text = m_panels[panel].text;
    const int width = cell.width() - 2 * kTextMargin;
    if (!onOwnRow(panel))
        return fontMetrics().elidedText(text, Qt::ElideMiddle, width);
    const QRect needed =
        fontMetrics().boundingRect(QRect(0, 0, width, 1 << 20), int(Qt::TextWordWrap), text);
    if (needed.height() <= m_ownRowLines * fontMetrics().lineSpacing())
        return text;
    // More than the row holds: what is left is cut, the tooltip has it whole.
    return fontMetrics().elidedText(text, Qt::ElideMiddle, width * m_ownRowLines);
}

QString StatusPanels::shownText(int panel) const {
    if (panel < 0 || panel >= panelCount())
        return {};
    return fittedText(panel, panelRect(panel));
}

QSize StatusPanels::sizeHint() const {
    int width = 0;
    for (const Panel& p : m_panels)
        width += p.width;
    return {width, panelRowHeight() + ownRowHeight()};
}

void StatusPanels::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor line = palette().color(QPalette::Mid);
    painter.setPen(line);
    painter.drawLine(0, 0, width(), 0);
    for (int i = 0; i < panelCount(); ++i) {
        const Panel& p = m_panels[i];
        const QRect cell = panelRect(i).adjusted(0, 1, 0, 0);
        painter.setPen(line);
        if (onOwnRow(i))
            painter.drawLine(cell.left(), cell.top() - 1, cell.right(), cell.top() - 1);
        else if (i < panelCount() - 1)
            painter.drawLine(cell.right(), cell.top() + 2, cell.right(), cell.bottom() - 2);
        painter.setPen(palette().color(QPalette::WindowText));
        const int flags =
            int(p.alignment | Qt::AlignVCenter) | (onOwnRow(i) ? Qt::TextWordWrap : 0);
        painter.drawText(cell.adjusted(kTextMargin, 0, -kTextMargin, 0), flags,
                         fittedText(i, cell));
    }
}

// A text cut to fit its panel shows whole as the panel's tooltip.
bool StatusPanels::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const QPoint at = static_cast<QHelpEvent*>(event)->pos();
    for (int i = 0; i < panelCount(); ++i) {
        const QRect cell = panelRect(i);
        if (!cell.contains(at))
            continue;
        const QString& text = m_panels[i].text;
        if (fittedText(i, cell) != text) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), PlainToolTip(text),
                               this);
            return true;
        }
        break;
    }
    return QWidget::event(event);
}
