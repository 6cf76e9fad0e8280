#pragma once

#include <QLabel>

// A one-line label whose text, when it is too long for the label, is shown cut (at the end or in
// the middle) and whole in the tooltip, above the label's own tooltip. `text()` stays whole.
class ElidingLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidingLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setElideMode(Qt::TextElideMode mode);
    // True when the label shows less than its whole text.
    bool isElided() const;
    // The text as painted.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    Qt::TextElideMode m_mode = Qt::ElideNone;
};
