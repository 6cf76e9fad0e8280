#pragma once

#include <QColor>
#include <QWidget>

// A tool bar background: a vertical gradient between two colours.
class GradientBar : public QWidget {
    Q_OBJECT
  public:
    GradientBar(QColor top, QColor bottom, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_top;
    QColor m_bottom;
};
