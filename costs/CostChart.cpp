/*
 * Draws one row per contract type: the shortened name, a bar whose length is relative to the
 * largest value, and the amount right behind the bar. setBars replaces the data and announces a
 * new size; painting then works from m_bars alone. The size hint and the painting use the same row
 * pitch of bar height plus gap and have to change together.
 */
#include "costs/CostChart.h"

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
    // The size hint depends on the number of bars, so the surrounding layout must be told as well
    // as the painting.
    m_bars = std::move(bars);
    updateGeometry();
    update();
}

QSize CostChart::sizeHint() const {
    return {480, 2 * kMargin + int(m_bars.size()) * (kBarHeight + kGap)};
}

QSize CostChart::minimumSizeHint() const {
    return {240, 2 * kMargin + kBarHeight};
}

void CostChart::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int labelWidth = std::min(width() / 3, 200);
    const int amountWidth = metrics.horizontalAdvance(u"999.999.999,99 €"_s);
    const int barLeft = kMargin + labelWidth + kGap;
    const int barRoom = std::max(1, width() - barLeft - amountWidth - 2 * kMargin);
    Cents largest = 0;
    for (const Bar& bar : std::as_const(m_bars))
        largest = std::max(largest, bar.value);

    // Only the bars in the part that needs painting: there may be thousands of types.
    const int first = std::max(0, (event->rect().top() - kMargin) / (kBarHeight + kGap));
    // Row pitch is 24: an area from y = 100 to 150 gives rows 92 / 24 = 3 to 142 / 24 = 5.
    const int last =
        std::min(int(m_bars.size()) - 1, (event->rect().bottom() - kMargin) / (kBarHeight + kGap));
    for (int i = first; i <= last; ++i) {
        const Bar& bar = m_bars[i];
        const int top = kMargin + i * (kBarHeight + kGap);
        const QRect labelRect(kMargin, top, labelWidth, kBarHeight);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(bar.label, Qt::ElideRight, labelWidth));
        // Adding 0.5 rounds to the nearest pixel: 120 € against a largest value of 480 € in a room
        // of 200 gives 50. A positive value too small for a pixel still gets one below.
        const int length =
            largest > 0 ? int(double(bar.value) / double(largest) * barRoom + 0.5) : 0;
        painter.fillRect(QRect(barLeft, top, std::max(length, bar.value > 0 ? 1 : 0), kBarHeight),
                         kBarColour);
        painter.drawText(QRect(barLeft + length + kGap, top, amountWidth, kBarHeight),
                         Qt::AlignVCenter | Qt::AlignLeft, formatAmount(bar.value) + u" €"_s);
    }
}
