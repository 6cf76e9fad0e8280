#pragma once

#include "model/CostReading.h"

#include <QList>
#include <QString>
#include <QWidget>

class QPainter;

// A bar chart of the yearly cost by contract type: one horizontal bar per type, in the order
// given, with its name on the left and its amount on the right. Drawn with QPainter: Qt Charts is
// licensed GPL-3 only in Debian.
class CostChart : public QWidget {
    Q_OBJECT
  public:
    struct Bar {
        QString label;
        Cents value = 0;
    };

    explicit CostChart(QWidget* parent = nullptr);

    void setBars(QList<Bar> bars);
    const QList<Bar>& bars() const { return m_bars; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The chart's height for `bars` bars with rows of `lineHeight`, and the chart itself painted
    // into `area` (the window and its printout use the same drawing).
    static int heightFor(qsizetype bars, int lineHeight);
    static void paintBars(QPainter& painter, const QRect& area, const QList<Bar>& bars,
                          int lineHeight, int firstRow, int lastRow, const QColor& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QList<Bar> m_bars;
};
