#pragma once

#include <QColor>
#include <QWidget>

// A progress bar drawn as a coloured gradient that grows from the left, 0 to 100 percent.
class GradientProgress : public QWidget {
    Q_OBJECT
  public:
    explicit GradientProgress(QWidget* parent = nullptr);

    int value() const { return m_value; }
    // Clamps to 0…100 and repaints at once.
    void setValue(int percent);
    // The filled width for the current value.
    int barWidth() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int m_value = 0;
};
