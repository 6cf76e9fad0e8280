#pragma once

#include "widgets/ElidingLabel.h"

// A label that reacts to a left click, shown underlined like a link.
class ClickableLabel : public ElidingLabel {
    Q_OBJECT
  public:
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    // The press is the label's own: a window that closes on a click elsewhere never sees it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
