/*
 * Draws the cost bars by type, for the window and for paper. The geometry lives in two static
 * functions, heightFor for the room needed and paintBars for the drawing, which take the row
 * height from the caller; the widget calls both with its fixed bar height. Both derive the gap
 * from the row height by the same formula, and a change to one must be made in the other, or the
 * last bars no longer fit.
 */
#include "costs/ui/CostChart.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBarHeight = 18;
constexpr int kGap = 6;
constexpr int kMargin = 8;
const QColor kBarColour(117, 122, 145);
} // namespace

CostChart::CostChart(QWidget* parent) : QWidget(parent) {
    setObjectName(u"ChartCosts"_s);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void CostChart::setBars(QList<Bar> bars) {
    m_bars = std::move(bars);
    updateGeometry();
    update();
}

QSize CostChart::sizeHint() const {
    return {480, heightFor(m_bars.size(), kBarHeight)};
}

// Every bar stays reachable: in its scroll area the chart is never squeezed below all its bars.
QSize CostChart::minimumSizeHint() const {
    return {240, sizeHint().height()};
}

int CostChart::heightFor(qsizetype bars, int lineHeight) {
    // The gap keeps the proportion 6 to 18: a row of 9 gets 3, a row of 2 still gets 1. Three rows
    // of 18 need 16 + 3 * 24 = 88.
    const int gap = std::max(1, lineHeight * kGap / kBarHeight);
    return 2 * kMargin + int(bars) * (lineHeight + gap);
}

void CostChart::paintBars(QPainter& painter, const QRect& area, const QList<Bar>& bars,
                          int lineHeight, int firstRow, int lastRow, const QColor& text) {
    // Measured with the painter's own font and device, so widths also fit a printer's resolution.
    // The caller must set the font beforehand.
    const QFontMetrics metrics(painter.font(), painter.device());
    const int gap = std::max(1, lineHeight * kGap / kBarHeight);
    const int labelWidth = std::min(area.width() / 3, metrics.horizontalAdvance(u'x') * 30);
    const int amountWidth = metrics.horizontalAdvance(u"999.999.999,99 €"_s);
    const int barLeft = area.left() + kMargin + labelWidth + gap;
    const int barRoom = std::max(1, area.right() - barLeft - amountWidth - 2 * kMargin);
    Cents largest = 0;
    // Taken over all bars, not only those painted, so that a partial repaint keeps the same scale.
    for (const Bar& bar : bars)
        largest = std::max(largest, bar.value);
    // Rows outside the list are cut off here, so callers may pass any range.
    for (int i = std::max(0, firstRow); i <= lastRow && i < bars.size(); ++i) {
        const Bar& bar = bars[i];
        const int top = area.top() + kMargin + i * (lineHeight + gap);
        const QRect labelRect(area.left() + kMargin, top, labelWidth, lineHeight);
        painter.setPen(text);
        painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(bar.label, Qt::ElideRight, labelWidth));
        const int length =
            largest > 0 ? int(double(bar.value) / double(largest) * barRoom + 0.5) : 0;
        painter.fillRect(QRect(barLeft, top, std::max(length, bar.value > 0 ? 1 : 0), lineHeight),
                         kBarColour);
        painter.drawText(QRect(barLeft + length + gap, top, amountWidth, lineHeight),
                         Qt::AlignVCenter | Qt::AlignLeft, formatAmount(bar.value) + u" €"_s);
    }
}

void CostChart::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Only the bars in the part that needs painting: there may be thousands of types.
    const int first = (event->rect().top() - kMargin) / (kBarHeight + kGap);
    // Uses kGap directly, which is right because paintBars arrives at the same gap for a row of
    // kBarHeight.
    const int last = (event->rect().bottom() - kMargin) / (kBarHeight + kGap);
    paintBars(painter, rect(), m_bars, kBarHeight, first, last, palette().color(QPalette::Text));
}
