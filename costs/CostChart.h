#pragma once

#include "costs/CostReading.h"

#include <QList>
#include <QString>
#include <QWidget>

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

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QList<Bar> m_bars;
};
